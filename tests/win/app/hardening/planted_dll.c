/* A DLL that only says it was loaded: on attach it leaves "planted-<its file name>.txt" beside itself
   and refuses to stay, so a process that picks it up by mistake is caught either way. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        char path[MAX_PATH + 32];
        DWORD n = GetModuleFileNameA(self, path, MAX_PATH);
        if (n > 0 && n < MAX_PATH) {
            char* name = path + n;
            while (name > path && name[-1] != '\\' && name[-1] != '/') --name;
            char marker[MAX_PATH + 64];
            lstrcpynA(marker, path, (int)(name - path) + 1);
            lstrcatA(marker, "planted-");
            lstrcatA(marker, name);
            lstrcatA(marker, ".txt");
            HANDLE h = CreateFileA(marker, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
            if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        }
        return FALSE;
    }
    return TRUE;
}
