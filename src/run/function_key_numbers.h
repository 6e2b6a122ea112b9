#pragma once

namespace vep {

// The function keys that the flow switches on and off.
inline constexpr int kHelpKey = 1;
inline constexpr int kEdgeTitleKey = 6;
inline constexpr int kSortKey = 7;
inline constexpr int kLineFeedKey = 8;

}  // namespace vep
