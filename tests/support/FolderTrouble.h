#pragma once
// Save folders in trouble, made for real: one the process may not write to even as root, a volume that is
// full after a few kilobytes, and a FAT volume mounted through FUSE. The ones that need privileges or
// packages say why they are unavailable instead.
#include <filesystem>
#include <memory>
#include <string>

#include "support/MediaFixtures.h"

// While it lives, the calling thread, and every thread it starts, obeys file permissions as any user does:
// root's override of them is dropped from its effective capabilities, and given back at the end.
class PermissionsObeyed {
 public:
  PermissionsObeyed();
  ~PermissionsObeyed();
  PermissionsObeyed(const PermissionsObeyed&) = delete;
  PermissionsObeyed& operator=(const PermissionsObeyed&) = delete;

 private:
  unsigned saved_[2] = {};
  bool dropped_ = false;
};

// A file system mounted at a new folder `name` in a temporary folder, unmounted when the object goes.
class MountedVolume {
 public:
  // SmallTmpfs: a tmpfs of `kilobytes`, root only. FuseFat: a fresh FAT image served by fusefat, which needs
  // /dev/fuse, fusefat and mkfs.fat.
  enum class Kind { SmallTmpfs, FuseFat };
  MountedVolume(Kind kind, const std::string& name, int kilobytes = 0);
  ~MountedVolume();
  MountedVolume(const MountedVolume&) = delete;
  MountedVolume& operator=(const MountedVolume&) = delete;

  // Why the volume could not be mounted; empty when it is.
  const std::string& unavailable() const { return unavailable_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  void MountTmpfs(int kilobytes);
  void MountFuseFat();

  testsupport::TempDir dir_;
  std::filesystem::path path_;
  std::string unavailable_;
  bool mounted_ = false;
  bool fuse_ = false;
};
