/*
 * Keeps one set of hooks for the whole process; each call to set them replaces the whole set in
 * place.
 */
#include "platform/desktop/MovieWorkHooks.h"

namespace platform {
namespace {

MovieWorkHooks& Hooks() {
  static MovieWorkHooks hooks;
  return hooks;
}

}  // namespace

void SetMovieWorkHooks(MovieWorkHooks hooks) { Hooks() = std::move(hooks); }
const MovieWorkHooks& CurrentMovieWorkHooks() { return Hooks(); }

}  // namespace platform
