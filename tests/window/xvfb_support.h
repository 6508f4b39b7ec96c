// What the window tests share: the shared child processes and private X server, and a scratch
// folder that holds the server's log and whatever the program writes.
#pragma once

#include <cstdlib>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/read_file.h"

namespace window_testing {

using testing_support::Child;
using testing_support::Clock;
using testing_support::EnvironmentWith;
using testing_support::FirstLine;
using testing_support::milliseconds;
using testing_support::OnPath;
using testing_support::ReadFile;
using testing_support::RunOnDisplay;
using testing_support::ShellStatusOf;

// A scratch folder with a private X server; `display()` is empty when the server could not be
// started, and `why()` then says why.
class PrivateXServer {
 public:
  PrivateXServer() {
    char dir_template[] = "/tmp/tinto_window_test_XXXXXX";
    if (mkdtemp(dir_template) == nullptr) {
      why_ = "no scratch folder";
      return;
    }
    dir_ = dir_template;
    if (server_.Start(dir_, 1600, 1200, why_)) display_ = server_.name();
  }
  ~PrivateXServer() {
    server_.server().Stop();
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  const std::string& display() const { return display_; }
  const std::string& dir() const { return dir_; }
  const std::string& why() const { return why_; }

 private:
  testing_support::PrivateDisplay server_;
  std::string dir_;
  std::string display_;
  std::string why_;
};

}  // namespace window_testing
