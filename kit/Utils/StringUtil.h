#pragma once

namespace Tessel::Scripts::Utils {

class StringUtil {
  public:
    // U+00A0 in UTF-8: keeps two words on one line.
    static constexpr const char* NoBreakSpace = "\xC2\xA0";
};

}  // namespace Tessel::Scripts::Utils
