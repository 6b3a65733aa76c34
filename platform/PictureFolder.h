// Where the picture table's names are read from.
//
// The table names its files below a folder Data1 ("Data1\Fon24.bmp"). The
// folder that holds Data1 is chosen once, at the first picture read (which
// is start-up), from these, in this order:
//   1. the working directory, the names taken as they are written;
//   2. the executable's own folder;
//   3. ../share/project3 from the executable's folder, where an installed
//      program finds its pictures.
// Where none of them has a folder Data1, the working directory stays, and
// reading fails with the name exactly as the table writes it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace dx {

// The folders that may hold Data1, in the order they are tried, for the
// executable at `executable`. The first is empty: the working directory,
// the names left relative. Without an executable's path only that one.
std::vector<std::filesystem::path> PictureRootCandidates(const std::filesystem::path& executable);

// The first candidate that has a folder Data1 (looked up against workingDir
// where it is relative); empty, the working directory, where none has.
std::filesystem::path FindPictureRoot(const std::filesystem::path& workingDir,
                                      const std::filesystem::path& executable);

// This program's executable, from /proc/self/exe; empty where it cannot be
// read.
std::filesystem::path ExecutablePath();

// The file a name of the picture table stands for: its backslashes as folder
// separators, below the folder FindPictureRoot chose for this process at the
// first call.
std::string PicturePath(const std::string& name);

}  // namespace dx
