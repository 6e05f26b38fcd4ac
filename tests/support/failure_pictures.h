// The two pictures of a failed pixel comparison, left in the test process's kept folder
// (support/temp_folder.h) so that they can be looked at.
#pragma once

#include <string>

#include "win16/display/framebuffer.h"

namespace tivoran::test {

// Writes "<test>-<label>-actual.png" and "-expected.png" there and returns the path of the
// pair without its ending, for the failure message.
std::string writeFailurePictures(const win16::Framebuffer& actual, const win16::Framebuffer& expected,
                                 const std::string& label);

}  // namespace tivoran::test
