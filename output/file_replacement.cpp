#include "output/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fir {

namespace {

constexpr int kMaxLinks = 40;  // as the kernel's own limit on a chain of links

std::string directory_of(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path that a write to `name` would reach: every symbolic link in the chain replaced by
// what it names (a relative link is read from its own folder). False for a chain that does
// not end, where the open itself will fail as it should.
bool follow_links(const std::string& name, std::string& target) {
  target = name;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat st;
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = readlink(target.c_str(), buf.data(), buf.size());
    if (n < 0 || static_cast<std::size_t>(n) >= buf.size()) return false;
    const std::string link(buf.data(), static_cast<std::size_t>(n));
    target = link[0] == '/' ? link : directory_of(target) + "/" + link;
  }
  return false;
}

mode_t creation_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

FileReplacement::~FileReplacement() { abandon(); }

void FileReplacement::abandon() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

bool FileReplacement::open(const std::string& name) {
  abandon();
  struct stat st;
  const bool followed = follow_links(name, target_);
  const bool exists = followed && stat(target_.c_str(), &st) == 0;
  if (!followed || (exists && !S_ISREG(st.st_mode))) {
    // A device or FIFO takes the bytes as they come; a directory (or an endless chain of
    // links) fails to open here, as it should.
    stream_ = std::fopen(name.c_str(), "wb");
    return stream_ != nullptr;
  }
  // An existing file that may not be written is not replaced either.
  if (exists && access(target_.c_str(), W_OK) != 0) return false;

  const std::string tmpl = directory_of(target_) + "/." + base_of(target_) + ".XXXXXX";
  std::vector<char> path(tmpl.begin(), tmpl.end());
  path.push_back('\0');
  const int fd = mkstemp(path.data());
  if (fd < 0) return false;
  temporary_ = path.data();
  // The new file keeps the old one's permissions, or gets those of a newly created file.
  if (fchmod(fd, exists ? static_cast<mode_t>(st.st_mode & 07777) : creation_mode()) != 0 ||
      (stream_ = fdopen(fd, "wb")) == nullptr) {
    close(fd);
    abandon();
    return false;
  }
  return true;
}

bool FileReplacement::commit() {
  if (stream_ == nullptr) return false;
  const bool written = !std::ferror(stream_);
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (!written || !closed) {
    abandon();
    return false;
  }
  if (temporary_.empty()) return true;
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    abandon();
    return false;
  }
  temporary_.clear();
  return true;
}

Replaced replace_file(const std::string& name, const std::string& content) {
  FileReplacement file;
  errno = 0;
  if (!file.open(name)) return {Replaced::kOpen, errno != 0 ? errno : EIO};
  errno = 0;
  const bool written = std::fwrite(content.data(), 1, content.size(), file.stream()) == content.size();
  const int write_error = errno;  // the close may fail later, with errno of its own
  if (!file.commit() || !written) {
    const int error = !written && write_error != 0 ? write_error : errno;
    return {Replaced::kWrite, error != 0 ? error : EIO};
  }
  return {};
}

}  // namespace fir
