/*
 * Entry points of the hexsim commands, each returning 0, or 2 after an error line.
 */
#pragma once

namespace hex {
int RunSearch(int, char**);
int RunSettle(int, char**);
int RunDeal(int, char**);
int RunPlay(int, char**);
int RunValidate(int, char**);
}  // namespace hex
