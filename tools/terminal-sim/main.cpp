#include <cstdio>

int main() {
    std::fputs("oxt-terminal-sim: not built yet\n", stderr);
    return 2;
}
