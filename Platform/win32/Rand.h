#pragma once
// The C runtime's old generator with its 0..32767 range (glibc's rand() has another range).
// Same arithmetic as the game's synchronous generator; one sequence per process.

namespace win32 {

constexpr int RAND_MAX15 = 0x7FFF;

int rand15();
void srand15(unsigned int seed);

}  // namespace win32
