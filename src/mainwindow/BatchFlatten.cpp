// The "Action" button: the run that flattens every listed file, top row first, into the save folder.

#include "finder/AERevealInFinder.h"
#include "mainwindow/SaveNames.h"
#include "mainwindow/Window1.h"
#include "platform/controls/ChasingArrows.h"
#include "platform/controls/Listbox.h"
#include "platform/controls/StaticText.h"
#include "platform/controls/Timer.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/EditableMovie.h"
#include "platform/desktop/FileWork.h"
#include "platform/desktop/ProgressRun.h"
#include "platform/movie/io/SaveFailure.h"
#include "windows/WindowAlert.h"

using namespace platform;

namespace {

// Where the flatten writes the movie: a free working name in the save folder, opened now, so that the flatten
// writes into this one open folder and the movie is named there, wherever the folder is moved.
struct SaveSpot {
  FolderItemPtr movie;
  std::error_code unopened;  // why the folder could not be opened, when there is no movie
};

SaveSpot FindSaveSpot(const FolderItem& saveFolder) {
  SaveSpot spot;
  if (const FolderItemPtr folder = saveFolder.Opened(spot.unopened))
    spot.movie = FreeChild(*folder, "temp", ".mov");
  return spot;
}

}  // namespace

void Window1::BevelButtonAction_Action() {
  MsgBox("Kestrune is free but if you use it, please Donate to help future development.");
  Get<StaticText>("StaticTextWork").SetVisible(true);
  FlattenMovies();
  Get<StaticText>("StaticTextWork").SetVisible(false);
}

void Window1::FlattenMovies() {
  auto& list = Get<Listbox>("ListBox1");
  auto& arrows = Get<ChasingArrows>("ChasingArrows1");
  auto& timer = Get<Timer>("Timer1");
  auto busy = [&](bool on) {
    arrows.SetVisible(on);
    timer.SetEnabled(on);
  };
  // One progress window for every open and flatten of the run.
  ProgressRun progress;
  bool takenUp = false;
  FolderItemPtr lastDestination;

  // A quit, during a yield or a file's work, ends the run with the row of the file it stopped still listed.
  while (list.ListCount() > 0 && !Quitting()) {
    busy(true);
    takenUp = true;
    std::string name = list.Cell(0, 0);
    const std::string path = list.Cell(0, 1);
    // The disk is looked at off the event loop's thread: a stalled share must not freeze the window. A quit
    // meanwhile ends the run at once.
    const FolderItemPtr source = GetFolderItem(path);
    const std::optional<bool> found = FileWork(name, [source] { return source && source->Exists(); });
    if (!found) break;
    if (!*found) {
      busy(false);
      WindowAlert& alert = WindowAlert::Instance();
      alert.Get<StaticText>("StaticText1").SetText("Unable to find  : " + list.Cell(0, 0));
      alert.Show();
      break;
    }
    std::string problem;
    std::shared_ptr<EditableMovie> movie = OpenEditableMovie(*source, &problem);
    if (!movie) {
      busy(false);
      if (!problem.empty()) MsgBox(problem);  // empty when Cancel or a quit stopped the open
      break;
    }
    name = CheckName(name);
    if (DestinationFolder) {
      const std::optional<bool> there =
          FileWork(DestinationFolder->Name(), [folder = DestinationFolder] { return folder->Directory(); });
      if (!there) break;
      // A save folder that is gone counts as none chosen.
      if (!*there) DestinationFolder = nullptr;
    }
    if (!DestinationFolder) DestinationFolder = SelectFolder();
    if (!DestinationFolder) {
      busy(false);
      return;
    }
    const std::optional<SaveSpot> spot =
        FileWork(DestinationFolder->Name(), [folder = DestinationFolder] { return FindSaveSpot(*folder); });
    if (!spot) break;
    if (!spot->movie) {
      busy(false);
      MsgBox(movie::CouldNotSave(path, DestinationFolder->path(), spot->unopened.value()));
      break;
    }
    const FolderItemPtr destination = spot->movie;
    const movie::FlattenResult flattened = movie->Flatten(*destination, false, true, true);
    movie.reset();
    if (flattened.status == movie::FlattenResult::Status::Cancelled) break;
    if (!flattened.ok()) {
      busy(false);
      MsgBox(flattened.message);
      break;
    }
    // A quit meanwhile leaves the naming to end alone; the row stays listed.
    const std::optional<std::string> unnamed = FileWork(
        destination->Name(), [destination, name, path] { return NameTheMovie(*destination, name, path); });
    if (!unnamed) break;
    if (!unnamed->empty()) {
      busy(false);
      MsgBox(*unnamed);
      break;
    }
    lastDestination = destination;
    list.RemoveRow(0);
    Get<StaticText>("StaticText2").SetText(howmuchmovie());
    DoEvents();
  }

  if (takenUp) {
    // The file manager is not called up for a program that is going away.
    if (!Quitting()) AERevealInFinder{lastDestination};
    busy(false);
    Get<StaticText>("StaticText2").SetText(howmuchmovie());
  }
}

std::string Window1::CheckName(const std::string& name) {
  const auto dot = name.find('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

void Window1::Timer1_Action() { Get<ChasingArrows>("ChasingArrows1").Refresh(true); }
