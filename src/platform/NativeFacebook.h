// The platform's in-app rating dialog and the social app's presence. Neither exists on the
// desktop (nor on the Android build): both log one line and answer false, and the game goes
// on without them.
#pragma once

namespace zem {

class NativeFacebook {
  public:
    static constexpr const char* kNotImplemented =
        "Is Facebook App installed not implemented for Android.";

    // True when the dialog was shown.
    static bool ShowNativeRateDialog();
    static bool IsFacebookAppInstalled();
};

}  // namespace zem
