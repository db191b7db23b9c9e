// A layout row that names a picture resources/pictures does not hold: this
// file must not compile. Built only by the test misspelt_picture_fails_the_build.

#include "platform/control_table.h"

namespace {

constexpr quorvel::platform::ControlRow kRow{
    "Command101", quorvel::platform::ControlKind::CommandButton, "", 120, 240, 3495, 855,
    "Say it in English/Powiedz po Angielsku", "us_flag_23.xpm", 4};

} // namespace

const quorvel::platform::ControlRow& misspeltRow() { return kRow; }
