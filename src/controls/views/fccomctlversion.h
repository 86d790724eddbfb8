#pragma once
// The version of the common controls the views behave as: 6.0. Two choices
// hang on it: tree views keep their tool tips (4.72 and later), and a list
// view's header shows its native sort indicator in the "right of text" mode
// (6.0 and later) where older versions have the arrow painted by the library.

namespace tw::controls {

inline constexpr int ComCtlVersion(int major, int minor)
{
    return major * 65536 + minor;
}

inline constexpr int kComCtlVersion = ComCtlVersion(6, 0);

inline constexpr bool ComCtlAtLeast(int major, int minor)
{
    return kComCtlVersion >= ComCtlVersion(major, minor);
}

}  // namespace tw::controls
