#pragma once
// The size and count wording of the status bar.

#include <cstdint>
#include <string>
#include <string_view>

namespace vexlor {

// "1 byte", "0 bytes", "1023 bytes", then KB below 1,000,000 bytes, MB below 1,000,000,000
// bytes and GB above, each with `decimals` decimal places ("1.0 KB", "976.6 KB", "0.9 GB").
// The thresholds are powers of ten while the divisors are 1024.
std::string FormatFileSize(std::int64_t bytes, int decimals);

// "1 " + singular for one, else the number, a space and the plural; an empty plural is the
// singular followed by "s".
std::string CountText(std::int64_t n, std::string_view singular, std::string_view plural);

}  // namespace vexlor
