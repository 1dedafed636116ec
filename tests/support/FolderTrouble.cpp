/*
 * PermissionsObeyed removes the permission-override capabilities from the thread's effective set
 * with raw capget and capset, and restores the saved set when it goes. MountedVolume creates a
 * folder inside its own temporary folder and mounts either a sized tmpfs or a FAT image served by
 * fusefat there. When it cannot, it records the reason in `unavailable_` instead of throwing. Only
 * a volume that did mount is unmounted.
 */
#include "support/FolderTrouble.h"

#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fs = std::filesystem;

namespace {

// All three capability numbers are below 32, so they belong to the first data word.
constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
// Compared with statfs's f_type to tell a FUSE mount apart from the plain folder under it.
constexpr long kFuseMagic = 0x65735546;

// Capabilities are the calling thread's own; a thread started later inherits them.
bool Capabilities(__user_cap_data_struct (&data)[2], bool set) {
  // Version 3 uses two data words, so 64 capability bits; pid 0 names the calling thread.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

bool Found(const std::string& program) {
  return testsupport::Run({"sh", "-c", "command -v " + program}).status == 0;
}

}  // namespace

PermissionsObeyed::PermissionsObeyed() {
  __user_cap_data_struct data[2] = {};
  // If the read fails, nothing is dropped and the destructor does nothing.
  if (!Capabilities(data, false)) return;
  saved_[0] = data[0].effective;
  saved_[1] = data[1].effective;
  // Only the effective set is cleared; the permitted set stays, which is what lets the destructor
  // raise the bits again.
  data[0].effective &= ~kOverrides;
  dropped_ = Capabilities(data, true);
}

PermissionsObeyed::~PermissionsObeyed() {
  __user_cap_data_struct data[2] = {};
  if (!dropped_ || !Capabilities(data, false)) return;
  data[0].effective = saved_[0];
  data[1].effective = saved_[1];
  Capabilities(data, true);
}

MountedVolume::MountedVolume(Kind kind, const std::string& name, int kilobytes) : path_(dir_ / name) {
  fs::create_directory(path_);
  if (kind == Kind::SmallTmpfs)
    MountTmpfs(kilobytes);
  else
    MountFuseFat();
  // Each mount step leaves a reason when it fails, so an empty reason means the volume is mounted.
  mounted_ = unavailable_.empty();
  fuse_ = kind == Kind::FuseFat;
}

void MountedVolume::MountTmpfs(int kilobytes) {
  const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
  if (::geteuid() != 0)
    unavailable_ = "mounting a small volume needs root";
  else if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) != 0)
    unavailable_ = std::string("tmpfs could not be mounted: ") + std::strerror(errno);
}

void MountedVolume::MountFuseFat() {
  const fs::path image = dir_ / "fat.img";
  if (::access("/dev/fuse", R_OK | W_OK) != 0)
    unavailable_ = "/dev/fuse is not there to use";
  else if (!Found("fusefat") || !Found("mkfs.fat"))
    unavailable_ = "fusefat and mkfs.fat are not installed (scripts/install-deps installs them)";
  else if (testsupport::Run({"mkfs.fat", "-C", image.string(), "8192"}).status != 0)
    unavailable_ = "mkfs.fat failed";
  else if (testsupport::Run({"fusefat", "-o", "rw+", image.string(), path_.string()}).status != 0)
    unavailable_ = "fusefat could not mount the image";
  struct statfs status {};
  // A zero exit from fusefat is not enough; the folder must now report the FUSE type.
  if (unavailable_.empty() && (::statfs(path_.c_str(), &status) != 0 || status.f_type != kFuseMagic))
    unavailable_ = "fusefat mounted nothing";
}

MountedVolume::~MountedVolume() {
  if (!mounted_) return;
  // FUSE mounts are unmounted with fusermount first. tmpfs, or a failed fusermount, falls back to
  // a lazy detach.
  if (!fuse_ || testsupport::Run({"fusermount", "-u", path_.string()}).status != 0)
    ::umount2(path_.c_str(), MNT_DETACH);
}
