// Must not compile: FOREIGN_HEADER belongs to a target of the same folder
// that this one does not link, and the include roots hold only the headers
// of what a target links (the include_wall tests in tests/CMakeLists.txt).

#include FOREIGN_HEADER
