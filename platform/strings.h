#pragma once

#include <QString>

#include <string_view>

namespace quorvel::platform {

// The program's texts are UTF-8 views; the widgets want QString.
inline QString toQString(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

} // namespace quorvel::platform
