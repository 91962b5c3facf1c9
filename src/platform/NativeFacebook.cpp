/*
 * Neither call reaches a service or a dialog; both write the shared line and report failure.
 */
#include "platform/NativeFacebook.h"

#include "engine/core/Log.h"

namespace zem {

bool NativeFacebook::ShowNativeRateDialog() {
    Log::Write(kNotImplemented);
    return false;
}

bool NativeFacebook::IsFacebookAppInstalled() {
    Log::Write(kNotImplemented);
    return false;
}

}  // namespace zem
