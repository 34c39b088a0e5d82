/*
 * Builds a program folder inside a temporary folder by copying the built binary and the chosen
 * build files, and runs programs there by fork and exec: standard input comes from an in-memory
 * file, and both outputs are read through pipes until they close or a deadline passes. Run,
 * RunWatching and RunBinary all go through Start, which reads the user and group RunUnprivileged
 * sets, so the handover must come before the runs meant to use it. The destructor reopens
 * permissions so the temporary folder can remove everything.
 */
#include "support/program_folder.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace tamboro {
namespace {

// Appends errno's text, so it must be called before anything else can change errno.
[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

void CopyFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  // Any failure throws with both paths and the filesystem's message.
  if (ec) throw std::runtime_error("cannot copy " + from + " to " + to + ": " + ec.message());
}

// Reads what is ready on fd into out; false at its end.
bool Drain(int fd, std::string& out) {
  char buffer[65536];
  // One read per call: a read of zero bytes is end of file and closes the pipe in Start.
  ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) {
    out.append(buffer, static_cast<size_t>(n));
    return true;
  }
  // An interrupted or not-yet-ready read keeps the pipe open for another poll; any other error
  // closes it.
  return n < 0 && (errno == EINTR || errno == EAGAIN);
}

}  // namespace

ProgramFolder::ProgramFolder(const Contents& contents) {
  // Both come from build definitions by default; without them there is nothing to copy.
  if (contents.binary.empty() || contents.build_dir.empty()) {
    throw std::runtime_error("ProgramFolder needs the built binary and the build directory");
  }
  dir_ = root_.path();
  if (!contents.folder_name.empty()) {
    // With a folder name the program sits one level below the temporary root, and dir_ keeps its
    // trailing '/' so Path can append names.
    dir_ = root_.path() + contents.folder_name + "/";
    fs::create_directories(dir_);
  }
  CopyFile(contents.binary, Binary());
  // Owner read, write and execute are added so the copy can run whatever modes it came with.
  fs::permissions(Binary(), fs::perms::owner_all, fs::perm_options::add);
  const std::string build_dir = contents.build_dir + "/";
  if (contents.template_file) CopyFile(build_dir + "5.dat", Path("5.dat"));
  if (contents.config_file) CopyFile(build_dir + "tamboro.cfg", Path("tamboro.cfg"));
  // The module is copied only when asked for and only when the build made one.
  if (contents.tag_module && fs::exists(build_dir + "tamboro-tags.so")) {
    CopyFile(build_dir + "tamboro-tags.so", Path("tamboro-tags.so"));
  }
}

ProgramFolder::~ProgramFolder() {
  std::error_code ec;
  // A test may have made parts read-only; make them removable again, for
  // the temporary folder to take them with it.
  for (auto it = fs::recursive_directory_iterator(root_.path(), ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    // The error_code forms stop the walk rather than throw, since a throw from a destructor would
    // end the program.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
}

std::string ProgramFolder::WriteFile(std::string_view name, std::string_view bytes) const {
  const std::string path = Path(name);
  // Makes any subfolders in the name first, e.g. "Samples/kick.wav" makes Samples.
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes, so checking the stream after close catches a failed write as well as a failed
  // open.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

std::string ProgramFolder::ReadFile(std::string_view name) const {
  const std::string path = Path(name);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool ProgramFolder::Exists(std::string_view name) const {
  std::error_code ec;
  // The error_code form gives false for a path it cannot check instead of throwing.
  return fs::exists(Path(name), ec);
}

std::vector<std::string> ProgramFolder::Files() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
    // Directories are left out, and names are relative to dir_, not to the temporary root.
    if (!entry.is_directory()) names.push_back(fs::relative(entry.path(), dir_).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

ProgramRun ProgramFolder::Run(const std::vector<std::string>& args, std::string_view input,
                              int timeout_seconds) const {
  // A null environment lets the child inherit the test's own.
  return Start(Binary(), args, input, {}, nullptr, timeout_seconds);
}

ProgramRun ProgramFolder::RunWatching(const std::vector<std::string>& args, const Watcher& watch,
                                      int timeout_seconds) const {
  return Start(Binary(), args, "", watch, nullptr, timeout_seconds);
}

bool ProgramFolder::RunUnprivileged(std::string* error) {
  // For any other user nothing changes and run_uid_ stays -1.
  if (geteuid() != 0) return true;
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) {
    *error = "there is no user \"nobody\" to run as";
    return false;
  }
  // The way in must be open to it; what lies inside becomes its own, with
  // the modes the test gave.
  if (root_.path() != dir_ && chmod(root_.path().c_str(), 0711) != 0) {
    *error = "chmod " + root_.path() + ": " + std::strerror(errno);
    return false;
  }
  std::error_code ec;
  // dir_ heads the list, then every entry below it; the whole listing is done before any owner
  // changes.
  std::vector<std::string> paths = {dir_};
  for (auto it = fs::recursive_directory_iterator(dir_, ec); !ec && it != fs::end(it); it.increment(ec)) {
    paths.push_back(it->path().string());
  }
  if (ec) {
    *error = "listing " + dir_ + ": " + ec.message();
    return false;
  }
  for (const std::string& path : paths) {
    // lchown changes a link itself, not its target, so nothing outside the folder changes owner.
    if (lchown(path.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
      *error = "chown " + path + ": " + std::strerror(errno);
      return false;
    }
  }
  // Set only once every path is handed over; an earlier failure leaves later runs as the current
  // user.
  run_uid_ = static_cast<int>(nobody->pw_uid);
  run_gid_ = static_cast<int>(nobody->pw_gid);
  return true;
}

ProgramRun ProgramFolder::RunBinary(const std::string& binary, const std::vector<std::string>& args,
                                    const std::vector<std::string>& environment, int timeout_seconds) const {
  // Passing the environment makes Start use execve with exactly these entries.
  return Start(binary, args, "", {}, &environment, timeout_seconds);
}

ProgramRun ProgramFolder::Start(const std::string& binary, const std::vector<std::string>& args,
                                std::string_view input, const Watcher& watch,
                                const std::vector<std::string>* environment, int timeout_seconds) const {
  // Standard input from an in-memory file: the program reads it, then its end.
  int in_fd = memfd_create("tamboro-stdin", MFD_CLOEXEC);
  if (in_fd < 0) Fail("memfd_create");
  if (write(in_fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    close(in_fd);
    Fail("cannot write the standard input");
  }
  // Rewound so the child reads from the first byte; the child's descriptor shares this offset.
  lseek(in_fd, 0, SEEK_SET);
  int out_pipe[2];
  int err_pipe[2];
  // O_CLOEXEC keeps every pipe end out of the program except the dup2 copies at 1 and 2, so the
  // read ends see end of file once the child's copies close.
  if (pipe2(out_pipe, O_CLOEXEC) != 0) Fail("pipe");
  if (pipe2(err_pipe, O_CLOEXEC) != 0) Fail("pipe");

  // Both arrays are built before fork, since the child may make only async-signal-safe calls and
  // allocation is not one.
  std::vector<char*> envp;
  if (environment != nullptr) {
    for (const auto& entry : *environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(binary.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    // Only async-signal-safe calls from here on.
    if (dup2(in_fd, 0) < 0 || dup2(out_pipe[1], 1) < 0 || dup2(err_pipe[1], 2) < 0) _exit(127);
    // setgroups drops root's extra groups, and the group is set before the user because after
    // setuid the process could no longer change its group.
    if (run_uid_ != -1 && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(run_gid_)) != 0 ||
                           setuid(static_cast<uid_t>(run_uid_)) != 0)) {
      _exit(127);
    }
    // Any failure before exec, or of exec itself, ends the child with 127, which the parent reads
    // as exit_code 127.
    if (chdir(dir_.c_str()) != 0) _exit(127);
    if (environment != nullptr) {
      execve(binary.c_str(), argv.data(), envp.data());
    } else {
      execv(binary.c_str(), argv.data());
    }
    _exit(127);
  }
  // The parent closes its copies of the write ends; while they stay open its reads never see end
  // of file.
  close(in_fd);
  close(out_pipe[1]);
  close(err_pipe[1]);

  ProgramRun run;
  // One deadline for the whole run, so poll's timeout shrinks each turn: with 60 seconds and 59.4
  // gone, poll waits at most 600 ms.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open_count = 2;
  while (open_count > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.timed_out = true;
      // After the kill the loop stops; waitpid below still reaps the child, whose signal is then
      // SIGKILL.
      kill(pid, SIGKILL);
      break;
    }
    int ready = poll(fds, 2, static_cast<int>(left.count()));
    // An interrupted poll goes round again; any other failure stops reading.
    if (ready < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      // A hang-up or error also goes to Drain, whose read then ends or fails and closes that pipe.
      if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
        const size_t before = sinks[i]->size();
        const bool open = Drain(fds[i].fd, *sinks[i]);
        // The watcher sees only standard output, only when new bytes came, and always gets all of
        // it so far.
        if (i == 0 && watch && sinks[i]->size() > before) watch(pid, run.out);
        if (!open) {
          close(fds[i].fd);
          fds[i].fd = -1;
          --open_count;
        }
      }
    }
  }
  // Pipes left open by a timeout or a failed poll are closed here.
  for (auto& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  int status = 0;
  // Retries when a signal interrupts the wait; otherwise it blocks until the child ends.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // exit_code stays -1 when a signal ended the child.
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

}  // namespace tamboro
