#pragma once
// Temporary files the program made during the run; all of them are deleted at exit.

#include <set>
#include <string>

namespace vexlor {

class TempFileSet {
 public:
  void Add(const std::string& path) { paths_.insert(path); }
  bool Contains(const std::string& path) const { return paths_.count(path) != 0; }
  const std::set<std::string>& Paths() const { return paths_; }
  // Deletes every recorded file; a file that no longer exists is no error.
  void DeleteAll() const;

 private:
  std::set<std::string> paths_;
};

}  // namespace vexlor
