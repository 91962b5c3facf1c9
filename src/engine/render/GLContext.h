// Internal: GL contexts that belong to no window, for offscreen renderers.
#pragma once

#include <memory>
#include <string>

namespace zem::render_detail {

class GLContext {
  public:
    virtual ~GLContext() = default;
    virtual bool MakeCurrent() = 0;
    virtual const char* kind() const = 0;
};

// EGL on Mesa's surfaceless platform: needs no display server at all.
std::unique_ptr<GLContext> CreateSurfacelessContext(std::string* error);
// A hidden 1x1 SDL window with a GL context (needs a display).
std::unique_ptr<GLContext> CreateHiddenWindowContext(std::string* error);

}  // namespace zem::render_detail
