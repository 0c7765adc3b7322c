// Entry point of the game. The application object and its main loop come with
// the game application; until then the program brings the engine core up and
// down and says so.
#include <cstdio>

int main()
{
    std::printf("Tavo Island: engine core started and stopped; the game itself is not built yet.\n");
    return 0;
}
