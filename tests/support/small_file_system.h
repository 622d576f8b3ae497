// A small ext2 file system (256 KiB, 1 KiB blocks) mounted on a loop device in a folder of the
// caller's, unmounted with the object: a disk that a test can fill. Mounting needs the superuser
// and loop devices; where either is missing mounted() is false and the test skips.
#pragma once

#include <string>
#include <vector>

namespace firtest {

class SmallFileSystem {
 public:
  explicit SmallFileSystem(const std::string& dir);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& path() const { return mount_; }

  // Fills the free space with a file named `name`, so that no block is left.
  void fill(const std::string& name = "fill") const;

  // The names in its top folder, sorted ("lost+found" among them).
  std::vector<std::string> names() const;

 private:
  std::string image_, mount_;
  bool mounted_ = false;
};

}  // namespace firtest
