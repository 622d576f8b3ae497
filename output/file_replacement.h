// Writing a file in full or not at all.
//
// The new content goes to a temporary file beside the one it replaces and is renamed over it
// only when every write and the close succeeded, so a failed run (a full file system, say)
// leaves the previous file as it was. A symbolic link is written through: the file it names is
// replaced, the link stays. Where the name is not a regular file (a device, a FIFO) there is
// nothing to keep and the bytes go to it directly.
#pragma once

#include <cstdio>
#include <string>

namespace fir {

class FileReplacement {
 public:
  FileReplacement() = default;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();  // abandons an uncommitted replacement: the temporary file is removed

  // Prepares to replace `name`; false when it cannot be opened for writing (a directory in the
  // way, no permission, a folder that does not exist).
  bool open(const std::string& name);

  // Where to write the new content (valid after a successful open).
  std::FILE* stream() const { return stream_; }

  // Closes the stream and puts the new content in place; false when a write, the close or the
  // rename failed, the old file then being left untouched.
  bool commit();

 private:
  void abandon();

  std::FILE* stream_ = nullptr;
  std::string target_;     // the file that receives the content, links followed
  std::string temporary_;  // empty when writing to the target directly
};

// Writes `content` to `name` through a FileReplacement: the file is replaced whole or left as
// it was.
struct Replaced {
  enum Failure { kNone, kOpen, kWrite } failure = kNone;  // kOpen: not even opened
  int error = 0;                                          // the errno of the failure (EIO when the C library gave none)
  explicit operator bool() const { return failure == kNone; }
};
Replaced replace_file(const std::string& name, const std::string& content);

}  // namespace fir
