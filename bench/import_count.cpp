#include "import_count.h"

#include <string.h>
#include <vector>

namespace {

// moduleCount rises on whichever thread calls through a redirected entry; the other three rise on
// countingThread alone.
uint64_t moduleCount, writeCount, readCount, elsewhereCount;
uint64_t *inside; // the count of the environment call that runs, if any
DWORD countingThread;

// A stand-in that counts a call and passes it on to the entry's old target.
#define COUNTED(type, convention, name, parameters, arguments)                                     \
    type(convention *Real_##name) parameters;                                                      \
    type convention Counted_##name parameters {                                                    \
        moduleCount++;                                                                             \
        return Real_##name arguments;                                                              \
    }

COUNTED(void *, __cdecl, malloc, (size_t n), (n))
COUNTED(void *, __cdecl, calloc, (size_t c, size_t n), (c, n))
COUNTED(void *, __cdecl, realloc, (void *p, size_t n), (p, n))
COUNTED(void *, __cdecl, _recalloc, (void *p, size_t c, size_t n), (p, c, n))
COUNTED(char *, __cdecl, _strdup, (const char *s), (s))
COUNTED(char *, __cdecl, strdup, (const char *s), (s))
COUNTED(wchar_t *, __cdecl, _wcsdup, (const wchar_t *s), (s))
COUNTED(void *, __cdecl, _aligned_malloc, (size_t n, size_t a), (n, a))
COUNTED(void *, __cdecl, _aligned_realloc, (void *p, size_t n, size_t a), (p, n, a))
COUNTED(LPVOID, WINAPI, HeapAlloc, (HANDLE h, DWORD f, SIZE_T n), (h, f, n))
COUNTED(LPVOID, WINAPI, HeapReAlloc, (HANDLE h, DWORD f, LPVOID p, SIZE_T n), (h, f, p, n))
COUNTED(HLOCAL, WINAPI, LocalAlloc, (UINT f, SIZE_T n), (f, n))
COUNTED(HLOCAL, WINAPI, LocalReAlloc, (HLOCAL p, SIZE_T n, UINT f), (p, n, f))
COUNTED(HGLOBAL, WINAPI, GlobalAlloc, (UINT f, SIZE_T n), (f, n))
COUNTED(HGLOBAL, WINAPI, GlobalReAlloc, (HGLOBAL p, SIZE_T n, UINT f), (p, n, f))
COUNTED(LPVOID, WINAPI, VirtualAlloc, (LPVOID p, SIZE_T n, DWORD t, DWORD f), (p, n, t, f))

// The environment calls only mark where the system's code runs.
BOOL(WINAPI *Real_SetEnvironmentVariableA)(LPCSTR, LPCSTR);
BOOL WINAPI Marked_SetEnvironmentVariableA(LPCSTR name, LPCSTR value) {
    // Set just before the system's function and cleared just after it, so that allocations outside
    // the call fall to elsewhereCount.
    inside      = &writeCount;
    BOOL result = Real_SetEnvironmentVariableA(name, value);
    inside      = nullptr;
    return result;
}

DWORD(WINAPI *Real_GetEnvironmentVariableA)(LPCSTR, LPSTR, DWORD);
DWORD WINAPI Marked_GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
    inside       = &readCount;
    DWORD result = Real_GetEnvironmentVariableA(name, buffer, size);
    inside       = nullptr;
    return result;
}

// real is the address of the matching Real_ pointer, so one untyped table can serve functions of
// different signatures.
struct Entry {
    const char *name;
    void *standIn;
    void **real;
};

// ENTRY(Counted, malloc) becomes {"malloc", Counted_malloc, &Real_malloc}, with the last two cast
// to untyped pointers.
#define ENTRY(standIn, name)                                                                       \
    { #name, (void *)standIn##_##name, (void **)&Real_##name }

const Entry Entries[] = {
    ENTRY(Counted, malloc),       ENTRY(Counted, calloc),          ENTRY(Counted, realloc),
    ENTRY(Counted, _recalloc),    ENTRY(Counted, _strdup),         ENTRY(Counted, strdup),
    ENTRY(Counted, _wcsdup),      ENTRY(Counted, _aligned_malloc), ENTRY(Counted, _aligned_realloc),
    ENTRY(Counted, HeapAlloc),    ENTRY(Counted, HeapReAlloc),     ENTRY(Counted, LocalAlloc),
    ENTRY(Counted, LocalReAlloc), ENTRY(Counted, GlobalAlloc),     ENTRY(Counted, GlobalReAlloc),
    ENTRY(Counted, VirtualAlloc),
};

// Kept apart from Entries because these calls add nothing to moduleCount and are left out of the
// reported list.
const Entry Marks[] = {
    ENTRY(Marked, SetEnvironmentVariableA),
    ENTRY(Marked, GetEnvironmentVariableA),
};

struct Patched {
    void **slot;
    void *old;
};
std::vector<Patched> patched;

// Import slots may lie on a read-only page, so the page is opened for the one store and then gets
// its former protection back.
void Write(void **slot, void *target) {
    DWORD old;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old);
    *slot = target;
    VirtualProtect(slot, sizeof *slot, old, &old);
}

template <size_t N> const Entry *Find(const Entry (&entries)[N], const char *name) {
    for (const Entry &e : entries)
        if (strcmp(e.name, name) == 0) return &e;
    return nullptr;
}

void Redirect(const Entry &e, void **slot) {
    *e.real = *slot;
    patched.push_back({slot, *slot});
    Write(slot, e.standIn);
}

// Walks the module's import directory: each DLL's names beside the
// address slots that the loader filled.
std::string RedirectEntries(HMODULE module) {
    // A module handle is the address where its image is mapped; the offsets in the headers count
    // from there.
    auto base = reinterpret_cast<BYTE *>(module);
    auto dos  = reinterpret_cast<IMAGE_DOS_HEADER *>(base);
    auto nt   = reinterpret_cast<IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::string entries;
    if (imports.Size == 0) return entries;
    auto d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress);
    // The descriptor list has no length of its own: an entry whose Name is zero ends it.
    for (; d->Name; d++) {
        const char *dll = reinterpret_cast<const char *>(base + d->Name);
        // The loader overwrites the FirstThunk array with addresses, while the one at
        // OriginalFirstThunk keeps the names. Both run in step, so name i belongs to slot i.
        auto names      = reinterpret_cast<IMAGE_THUNK_DATA *>(
            base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
        auto slots = reinterpret_cast<void **>(base + d->FirstThunk);
        for (; names->u1.AddressOfData; names++, slots++) {
            // An import by ordinal holds a number instead of an offset to a name, so it must not
            // be followed as one.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
            const char *name = reinterpret_cast<const char *>(byName->Name);
            if (const Entry *mark = Find(Marks, name)) Redirect(*mark, slots);
            const Entry *e = Find(Entries, name);
            if (!e) continue;
            Redirect(*e, slots);
            entries += entries.empty() ? "" : ", ";
            entries += std::string(dll) + " " + e->name;
        }
    }
    return entries;
}

// The process heap's allocator, which the environment write reaches inside
// the system, takes a hook only where it begins in the hot-patch form: five
// bytes of padding, then the two-byte no-op "mov edi, edi". The padding
// becomes a jump to the counter and the no-op a short jump back to it; the
// counter goes on past the no-op.
typedef void *(WINAPI *HeapAllocator)(HANDLE, DWORD, SIZE_T);
BYTE *allocatorEntry;
BYTE savedBytes[7];
HeapAllocator RealAllocator;

void *WINAPI CountedAllocator(HANDLE heap, DWORD flags, SIZE_T size) {
    // RealAllocator starts past the patched no-op, so the call below doesn't come back here.
    if (GetCurrentThreadId() == countingThread) (*(inside ? inside : &elsewhereCount))++;
    return RealAllocator(heap, flags, size);
}

// Checks all seven bytes that the patch replaces. Any other value below the entry could be the end
// of the preceding function, which the jump would destroy.
bool HotPatchable(const BYTE *entry) {
    if (entry[0] != 0x8B || entry[1] != 0xFF) return false;
    for (int i = -5; i < 0; i++)
        if (entry[i] != 0xCC && entry[i] != 0x90) return false;
    return true;
}

void WriteCode(BYTE *at, const BYTE *code, size_t size) {
    DWORD old;
    // The page stays executable during the write, since other code on it may be needed meanwhile.
    // The flush afterwards keeps the processor from running stale instructions.
    VirtualProtect(at, size, PAGE_EXECUTE_READWRITE, &old);
    memcpy(at, code, size);
    VirtualProtect(at, size, old, &old);
    FlushInstructionCache(GetCurrentProcess(), at, size);
}

bool HookAllocator(void) {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    auto entry =
        ntdll ? reinterpret_cast<BYTE *>(GetProcAddress(ntdll, "RtlAllocateHeap")) : nullptr;
    if (!entry || !HotPatchable(entry)) return false;
    allocatorEntry = entry;
    memcpy(savedBytes, entry - 5, sizeof savedBytes);
    // Set before the patch goes in, because the counter may be called right after it.
    RealAllocator    = reinterpret_cast<HeapAllocator>(entry + 2);
    // A near jump counts from its own end. This one takes the five bytes before entry, so it ends
    // exactly at entry.
    int32_t distance = int32_t(reinterpret_cast<BYTE *>(CountedAllocator) - entry);
    // 0xF9 is -7 as a signed byte. With entry at 0x1000 the short jump ends at 0x1002, and 0x1002
    // - 7 = 0xFFB, which is entry - 5, where the long jump begins.
    BYTE code[7]     = {0xE9, 0, 0, 0, 0, 0xEB, 0xF9};
    memcpy(code + 1, &distance, sizeof distance);
    WriteCode(entry - 5, code, sizeof code);
    return true;
}

void UnhookAllocator(void) {
    if (!allocatorEntry) return;
    WriteCode(allocatorEntry - 5, savedBytes, sizeof savedBytes);
    allocatorEntry = nullptr;
}

} // namespace

// The calling thread becomes the counted one. The heap hook comes last, so the strings and lists
// built by RedirectEntries don't show up in elsewhereCount.
Redirection StartCounting(HMODULE module) {
    countingThread = GetCurrentThreadId();
    Redirection r  = {RedirectEntries(module), false};
    r.heapHooked   = HookAllocator();
    return r;
}

// The module must still be loaded, since the slots lie inside its image. Clearing the list makes a
// second call do nothing.
void StopCounting(void) {
    UnhookAllocator();
    for (const Patched &p : patched)
        Write(p.slot, p.old);
    patched.clear();
}

ImportTally CurrentImportTally(void) {
    return {moduleCount, writeCount, readCount, elsewhereCount};
}
