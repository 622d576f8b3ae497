/*
 * Builds a tiny ext2 file system (a 256 KiB image with 1 KiB blocks and 32 inodes) and loop-mounts
 * it under the given folder, so runs can meet a full disk. fill writes zeros into a file until no
 * space is left. names lists what the mount holds. The destructor unmounts the file system.
 */
#include "tests/support/small_file_system.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>

namespace firtest {

SmallFileSystem::SmallFileSystem(const std::string& dir) : image_(dir + "/fs.img"), mount_(dir + "/mnt") {
  const std::string make = "truncate -s 256K '" + image_ + "' && mkfs.ext2 -q -b 1024 -N 32 '" + image_ +
                           "' 2>/dev/null && mkdir '" + mount_ + "' && mount -o loop '" + image_ + "' '" + mount_ +
                           "' 2>/dev/null";
  // True only when every command of the chain succeeded; only then does the destructor unmount.
  mounted_ = std::system(make.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem() {
  if (mounted_) std::system(("umount '" + mount_ + "'").c_str());
}

void SmallFileSystem::fill(const std::string& name) const {
  // With no count, dd keeps writing until a write fails, which fills the file system.
  std::system(("dd if=/dev/zero of='" + mount_ + "/" + name + "' bs=1k 2>/dev/null").c_str());
  std::system("sync");
}

std::vector<std::string> SmallFileSystem::names() const {
  std::vector<std::string> names;
  if (DIR* d = opendir(mount_.c_str())) {
    while (const dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace firtest
