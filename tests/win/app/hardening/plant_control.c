/* The control case: a program that loads a DLL by its bare name the ordinary way, with nothing
   restricting the search. It shows that the planted DLLs would be picked up in this setup. */
#include <windows.h>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) LoadLibraryA(argv[i]);
    return 0;
}
