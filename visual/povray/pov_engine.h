// Where the render engine is installed and the per-user include folder it
// reads this module's include files and preview bitmaps from.
//
// The engine is found through its registry key (value "Home", expected to
// end with a backslash) and one of its two executables, else as the program
// "povray" in the folders of PATH (never the current folder). The include folder is
// "POV-Ray\v3.6\include\" under the user's documents folder (made when
// missing); it is filled from the "POV-Ray\" folder beside "VXD.LST" the
// first time, and never again once it holds "velmakUser.inc", so the
// user's edits there survive.
//
// The command-line renderer reads include files from its own library
// folders and from the folder it runs in, not from the documents folder:
// a scene gets copies of the two include files it names beside it, so that
// it renders when the renderer is run in the scene's folder. The copies
// replace the names whole: a link found there is not written through.
//
// A render started by the program never runs in the scene's folder, where
// whatever came with the drawing lies (include files under the names the
// scene names, the renderer's own "povray.ini"): it runs in a private
// folder made beside the scene for it alone, holding the scene, the
// module's "velmak.inc" and the user's own "velmakUser.inc" from the
// include folder, and a renderer configuration of its own (the folder is
// its home) that lets it read its library and write that folder alone.
// The picture is put into place, and the engine's messages become the log,
// when the render ends.
//
// Where the kernel can (host/win/confinement.h), the engine is held to that
// by the kernel too: it reads the system's programs and libraries, the
// engine's own library and configuration, and its private folder, and
// writes its private folder alone, whatever its own settings or the
// scene's code ask; the user's home is none of that wherever it lies.
// Its preview is drawn nowhere (the picture is the file it writes), so
// the log holds its messages alone.
//
// As the last guard, past the counts the command refuses (pov_cost.h),
// the engine's data may take at most 4 GB (or half of the machine's
// memory, when that is less) and it may run at most ten minutes; past
// that it is ended, and its log says why.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kPovEngineKey = "Software\\POV-Ray\\CurrentVersion\\Windows";
inline constexpr const char* kPovEngineProgram = "povray";
inline constexpr const char* kPovNotInstalled =
    "POV Ray nie jest zainstalowany lub był jakiś problem z jego zainstalowaniem";
inline constexpr const char* kPovPreviewFolderFailed = "Nie można utworzyć katalogu podglądu!";

// The full path of the engine; false after the message box when the key or
// both executables are missing.
bool FindPovEngine(std::string& path);
// Gives the include folder (with its trailing backslash) when `folder` is
// given, and copies the module's files there when they are missing.
void PreparePovFolders(std::string* folder = nullptr);
// Copies "velmak.inc" of the include folder beside the scene file
// (replacing an older copy), and "velmakUser.inc" when none is there.
void PlacePovIncludes(const std::string& scene);

// The backdrop picture of a render, read, for a copy in the engine's
// private folder under a name of the program's own (the scene names the
// copy, never the drawing's name for it).
struct PovBackdrop {
    std::string source;    // the file it was read from
    std::string bytes;     // its contents
    std::string copyName;  // "velmor-tlo" and the extension of its kind
};
// The largest picture taken for a backdrop: its file, and the pixels it
// unpacks to in the engine (its header's width × height): 64 million, an
// 8000 × 8000 picture, some 370 MB in the engine, where a backdrop seen
// behind a render of a few thousand pixels across needs far fewer.
inline constexpr std::size_t kMaxPovBackdropBytes = std::size_t{64} << 20;
inline constexpr std::uint64_t kMaxPovBackdropPixels = 64000000;
// Finds the backdrop picture `name` (the drawing's setting): beside the
// drawing (in `drawingFolder`, with its trailing separator) when a file of
// that name is there, else as given (against the current folder). A file
// found beside the drawing through a link must stay in the drawing's
// folder, and whatever the name, the file must lie in the drawing's folder
// or in the user's render library (the include folder, or the support
// folder the render options name), as the include files the engine reads
// do. It must be a regular file of at most kMaxPovBackdropBytes, read
// through the one reader, a picture of the kind its extension names (PNG,
// JPEG, GIF or BMP, known by its first bytes) and of at most
// kMaxPovBackdropPixels. Nothing, with why in Polish (naming the file),
// otherwise.
std::optional<PovBackdrop> FindPovBackdrop(const std::string& name, const std::string& drawingFolder,
                                           std::string& why);

// The private folder of one render and what the engine is given there.
struct PovRenderFolder {
    std::string folder;                    // full path, removed when the render ends
    std::string sceneName, imageName;      // names within it
    std::vector<std::string> environment;  // over the host's, for the engine
};
// Makes the folder beside `scene` (a scene just written) and fills it,
// every file through the one writer: the scene, the include files, the
// engine's configuration and the backdrop's copy when there is one;
// nothing, with why in Polish, when it cannot be made or filled.
std::optional<PovRenderFolder> MakePovRenderFolder(const std::string& scene, const PovBackdrop* backdrop,
                                                   std::string& why);

// What the engine may read besides its private folder when the kernel
// confines it: the system's programs and libraries, the engine's own
// library (its include files, beside `engine` or the system's) and its
// configuration.
std::vector<std::string> PovEngineReadableFolders(const std::string& engine);
// The environment the engine is given over the host's: its private folder
// as its home (where it reads its configuration), and no display driver
// for its preview (which would draw into the log).
std::vector<std::string> PovEngineEnvironment(const std::string& folder);

// The engine's memory: its data may take 4 GB, or half of the machine's
// memory (or of the memory its control group allows) when that is less.
inline constexpr std::uint64_t kPovEngineMaxBytes = std::uint64_t{4} << 30;
std::uint64_t PovEngineMemoryLimit();
// The memory this program may have: `physical`, or less where a control
// group's limit says so. `groups` is the text of /proc/self/cgroup and
// `root` the folder the groups are mounted in: a memory group of the
// unified hierarchy ("memory.max") or of the older one
// ("memory/…/memory.limit_in_bytes"), the group's own or an ancestor's.
std::uint64_t PovEngineMemoryLimitIn(std::uint64_t physical, const std::string& groups,
                                     const std::string& root);
// The longest a render may run, in seconds.
inline constexpr unsigned kPovEngineSeconds = 600;
