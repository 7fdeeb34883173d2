#include <cstdio>

int main() {
    std::printf("paint-arena\n");
    return 0;
}
