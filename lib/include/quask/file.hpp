// File module of the common library: free handles, line counts, names,
// byte copies, deletion, directory and process operations. No routine keeps
// a file open after it returns. Nothing here runs a shell command string:
// moves and folders are system calls and programs are started with an
// argument vector.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace quask {

// The smallest free handle number from 100 upward (always 100: no routine
// keeps a file open after it returns).
int get_free_fid();

// Exact byte copy of fname1 onto fname2 (created or replaced); a missing
// source leaves an empty target; nothing is reported. A copy of a file onto
// itself leaves it unchanged.
void file_copy(const std::string& fname1, const std::string& fname2);
// Removes fname when it exists; otherwise does nothing.
void file_delete(const std::string& fname);
// Keeps the text after the last "/" (trailing blanks removed).
void full_to_short_name(std::string& name);

namespace file {
// Line count (a last line without newline counts; empty file 0). A file
// that cannot be opened: throws Fatal with
// " Error in opening file in function num_file_lines, stop!".
int num_file_lines(const std::string& fname);
// Lines that contain word; -1 when the file cannot be opened.
int num_file_lines_word(const std::string& fname, std::string_view word);
bool search_word_free(std::istream& in, std::string_view word, std::string& line);

std::string name_ext(std::string_view fname);
std::string name_main(std::string_view fname);
std::string name_dir(std::string_view name);
std::string name_base(std::string_view name);
// Folder of the running program (from /proc/self/exe).
std::string get_exe_dir();

// Moves a file or folder a into the folder dir (or renames it to dir when
// dir is not an existing folder), by rename(2) or copy and remove across
// file systems. A failure prints the reason on standard error, as the
// shell tool would, and is not fatal.
void mv(const std::string& a, const std::string& dir);
// Creates dir and its parents; an existing folder is no error.
void mkdir(const std::string& dir);
// Runs "sh" with the script and its arguments (argument vector, no shell
// parsing of the names); waits; returns the exit status (128+signal when
// killed; 127 when it cannot be started).
int sh(const std::string& script, const std::vector<std::string>& args = {});
// Regular files of the working directory whose names begin with prefix
// (links, folders and hidden files are not counted). A pattern ending in
// ".*", such as "running.*", stands for its prefix "running.".
int nfile_dir(std::string_view prefix);

// Requires the file; a missing file throws Fatal.
void del(const std::string& file1);
void copy(const std::string& fname1, const std::string& fname2);
void cp(const std::string& fname1, const std::string& fname2);
void copy_old(const std::string& file1, const std::string& file2);
}  // namespace file

// The lines of the text file fname without their line ends; a carriage
// return before a line end goes too (a file written with CR LF ends reads
// as one with LF ends). False when the file cannot be opened.
bool read_text_lines(const std::string& fname, std::vector<std::string>& lines);

// Starts argv[0] (searched on PATH when it has no "/") with the argument
// vector, waits for it and returns its exit status; a program killed by a
// signal gives 128 + the signal number, one that cannot be started 127.
int run_process(const std::vector<std::string>& argv);

// True when a and b are the same file through any name: another path, a
// symbolic link or a hard link. For a name that does not exist yet, its
// path with the links of the existing folders resolved is compared. The
// one test behind every "an output must not replace an input" check.
bool same_file(const std::string& a, const std::string& b);

}  // namespace quask
