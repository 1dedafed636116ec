// The main window's file list: drops of file URLs, the counter, "Remove" and the painting of the cells.
#include <QHeaderView>
#include <QImage>
#include <QTimer>
#include <QTreeWidget>
#include <fstream>

#include "mainwindow/Window1.h"
#include "support/AppFixture.h"
#include "support/FileListDriver.h"
#include "support/MediaFixtures.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh temporary folder and a driver over the window that Main() returns.
// Because folder_ is declared before list_, the driver is destroyed first and the folder is
// removed after it.
class FileListTest : public AppFixture {
 protected:
  // The driver is made here rather than in the constructor, so it is built after the application
  // fixture's own set-up has run.
  void SetUp() override { list_ = std::make_unique<FileListDriver>(Main()); }

  // An empty file in the test's folder; its absolute path.
  std::string File(const std::string& name) {
    // The temporary stream creates the file, or empties it, and closes it before the path is
    // returned. The tests drop these empty files and expect them listed, so content plays no part
    // in being accepted.
    std::ofstream(folder_ / name).close();
    return (folder_ / name).string();
  }
  // The row the list is expected to show: the bare name and the absolute path in the test folder.
  // It is built without touching the disk, so it can describe any file that File made.
  ListedRow Row(const std::string& name) { return {name, (folder_ / name).string()}; }

  testsupport::TempDir folder_;
  std::unique_ptr<FileListDriver> list_;
};

// Even at zero the counter uses the singular "movie"; the plural appears only from two rows on.
TEST_F(FileListTest, OpensEmptyWithTheCounterOfAnEmptyList) {
  EXPECT_TRUE(list_->Rows().empty());
  EXPECT_EQ("Number of movie : 0", list_->Counter());
}

TEST_F(FileListTest, DropOfThreeFilesAppendsThemInOrderAndRewritesTheCounterOnceAfterTheLast) {
  const std::vector<std::string> names{"Clip One.final.v2.mov", "Été à Paris.MP4", "voice memo.m4a"};
  // Runs at each yield of the drop: what the window shows between two items.
  std::vector<std::pair<std::vector<ListedRow>, std::string>> seen;
  QTimer watcher;
  // A zero-interval timer fires only when the event loop turns, so each snapshot records what the
  // window shows whenever the drop lets events run.
  QObject::connect(&watcher, &QTimer::timeout, [&] { seen.emplace_back(list_->Rows(), list_->Counter()); });
  watcher.start(0);

  const DropOutcome outcome = list_->DropFiles({File(names[0]), File(names[1]), File(names[2])});
  watcher.stop();

  EXPECT_TRUE(outcome.entered);
  EXPECT_TRUE(outcome.dropped);
  const std::vector<ListedRow> expected{Row(names[0]), Row(names[1]), Row(names[2])};
  EXPECT_EQ(expected, list_->Rows());
  EXPECT_EQ("Number of movies : 3", list_->Counter());
  // Exactly three snapshots means the drop lets the loop turn once after each item, not before the
  // first.
  ASSERT_EQ(3u, seen.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // Snapshot i holds the first i + 1 rows; for example, the second snapshot shows the first two
    // rows in drop order.
    EXPECT_EQ(std::vector<ListedRow>(expected.begin(), expected.begin() + i + 1), seen[i].first);
    // While items are still arriving the counter keeps its value from before the drop; only the
    // final check sees "Number of movies : 3".
    EXPECT_EQ("Number of movie : 0", seen[i].second);
  }
}

TEST_F(FileListTest, EveryExtensionOfTheSevenTypesIsAcceptedInAnyCase) {
  // Twelve extensions covering all seven registered types, some in upper case, so matching ignores
  // case.
  const std::vector<std::string> names{"a.moov", "b.MOV", "c.qt",  "d.mp4",  "e.mpg4", "f.m4v",
                                       "g.M4A",  "h.mp3", "i.aif", "j.aiff", "k.AIFC", "l.wav"};
  std::vector<std::string> paths;
  std::vector<ListedRow> expected;
  for (const std::string& name : names) {
    paths.push_back(File(name));
    expected.push_back(Row(name));
  }
  EXPECT_TRUE(list_->DropFiles(paths).dropped);
  EXPECT_EQ(expected, list_->Rows());
}

TEST_F(FileListTest, MixedDropListsOnlyTheAcceptedFiles) {
  fs::create_directory(folder_ / "folder.d");
  // Among these only first.mov and song.mp3 should be listed. The others are a remote URL, a
  // directory, other extensions, and a name whose last extension is .txt even though it contains
  // .mov.
  const QList<QUrl> urls{QUrl::fromLocalFile(QString::fromStdString(File("notes.txt"))),
                         QUrl::fromLocalFile(QString::fromStdString(File("first.mov"))),
                         QUrl(QStringLiteral("https://example.org/remote.mov")),
                         QUrl::fromLocalFile(QString::fromStdString(File("cover.png"))),
                         QUrl::fromLocalFile(QString::fromStdString((folder_ / "folder.d").string())),
                         QUrl::fromLocalFile(QString::fromStdString(File("song.mp3"))),
                         QUrl::fromLocalFile(QString::fromStdString(File("movie.mov.txt")))};
  const DropOutcome outcome = list_->Drop(urls);
  EXPECT_TRUE(outcome.entered);
  EXPECT_TRUE(outcome.dropped);
  EXPECT_EQ((std::vector<ListedRow>{Row("first.mov"), Row("song.mp3")}), list_->Rows());
  EXPECT_EQ("Number of movies : 2", list_->Counter());
}

TEST_F(FileListTest, DropWithoutAnAcceptedFileIsRefusedAndChangesNothing) {
  list_->DropFiles({File("kept.mov")});
  const QList<QUrl> urls{QUrl::fromLocalFile(QString::fromStdString(File("notes.txt"))),
                         QUrl::fromLocalFile(QString::fromStdString(File("movie"))),
                         QUrl(QStringLiteral("https://example.org/remote.mov"))};
  const DropOutcome outcome = list_->Drop(urls);
  // Not entered means the drag is refused as soon as it enters, so the earlier row and the
  // singular counter of one stay as they were.
  EXPECT_FALSE(outcome.entered);
  EXPECT_FALSE(outcome.dropped);
  EXPECT_EQ(std::vector<ListedRow>{Row("kept.mov")}, list_->Rows());
  EXPECT_EQ("Number of movie : 1", list_->Counter());
}

TEST_F(FileListTest, DropThatCanOnlyMoveIsRefusedSoNoFileIsTakenAway) {
  // Only a move is offered; the list must refuse it, because accepting a move could lead the
  // source to delete the file.
  const DropOutcome outcome =
      list_->Drop({QUrl::fromLocalFile(QString::fromStdString(File("a.mov")))}, Qt::MoveAction);
  EXPECT_FALSE(outcome.entered);
  EXPECT_FALSE(outcome.dropped);
  EXPECT_TRUE(list_->Rows().empty());
}

// Dropping the same path three times gives three rows; the counter reads 1, 2, 3 and switches to
// the plural at 2.
TEST_F(FileListTest, CounterFollowsEachDropAndARepeatedFileMakesASecondRow) {
  const std::string movie = File("same.mov");
  const std::vector<std::string> counters{"Number of movie : 1", "Number of movies : 2",
                                          "Number of movies : 3"};
  for (const std::string& counter : counters) {
    list_->DropFiles({movie});
    EXPECT_EQ(counter, list_->Counter());
  }
  EXPECT_EQ(std::vector<ListedRow>(3, Row("same.mov")), list_->Rows());
}

TEST_F(FileListTest, ClickingAHeadingNeverReordersTheRows) {
  list_->DropFiles({File("b.mov"), File("a.mov"), File("c.mov")});
  const std::vector<ListedRow> before = list_->Rows();
  // Clicking column 0 twice covers both sort directions, then column 1; the drop order b, a, c
  // must survive all three clicks.
  for (int column : {0, 0, 1}) list_->ClickHeading(column);
  EXPECT_EQ(before, list_->Rows());
}

// One Remove scenario: how many rows to drop, which row to click before pressing Remove, the names
// expected to remain, the row index expected to be selected afterwards, and the expected counter
// text.
struct RemoveCase {
  const char* what;
  int rows;
  int selected;  // -1: none
  std::vector<std::string> left;
  int selectedAfter;  // -1: none
  const char* counter;
};

// Lets gtest print a case by its name alone when a check fails.
void PrintTo(const RemoveCase& c, std::ostream* out) { *out << c.what; }

class RemoveTest : public FileListTest, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveTest, RemovesTheSelectedRowAndSelectsItsNeighbour) {
  const RemoveCase& c = GetParam();
  const std::vector<std::string> names{"r0.mov", "r1.mov", "r2.mov", "r3.mov", "r4.mov"};
  std::vector<std::string> paths;
  for (int i = 0; i < c.rows; ++i) paths.push_back(File(names[i]));
  list_->DropFiles(paths);
  // With -1 no row is clicked, so Remove runs with nothing selected.
  if (c.selected >= 0) list_->ClickRow(c.selected);

  list_->PressRemove();

  std::vector<ListedRow> expected;
  for (const std::string& name : c.left) expected.push_back(Row(name));
  EXPECT_EQ(expected, list_->Rows());
  const QList<QTreeWidgetItem*> selected = list_->view().selectedItems();
  if (c.selectedAfter < 0) {
    EXPECT_TRUE(selected.isEmpty());
  } else {
    ASSERT_EQ(1, selected.size());
    EXPECT_EQ(c.selectedAfter, list_->view().indexOfTopLevelItem(selected.first()));
  }
  EXPECT_EQ(c.counter, list_->Counter());
}

// The cases give the neighbour rule. With 5 rows and row 3 removed, index 2 (r2, the row above) is
// selected. With row 0 of 3 removed, the new index 0 (r1, the row that moved up) is selected.
// Removing the only row leaves nothing to select. The last argument names each instantiation after
// its what field.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveTest,
    ::testing::Values(
        RemoveCase{"NothingSelected", 3, -1, {"r0.mov", "r1.mov", "r2.mov"}, -1, "Number of movies : 3"},
        RemoveCase{"EmptyList", 0, -1, {}, -1, "Number of movie : 0"},
        RemoveCase{"Row3Of5", 5, 3, {"r0.mov", "r1.mov", "r2.mov", "r4.mov"}, 2, "Number of movies : 4"},
        RemoveCase{"Row0Of3", 3, 0, {"r1.mov", "r2.mov"}, 0, "Number of movies : 2"},
        RemoveCase{"LastOf2", 2, 1, {"r0.mov"}, 0, "Number of movie : 1"},
        RemoveCase{"OnlyRow", 1, 0, {}, -1, "Number of movie : 0"}),
    [](const auto& info) { return std::string(info.param.what); });

// Paints the list as it shows and reads the colours of its cells.
class CellColours {
 public:
  // The viewport is grabbed once, here, so a new CellColours is needed after every change of
  // selection. Converting to RGB32 makes pixelColor return plain opaque colours that can be
  // compared exactly.
  explicit CellColours(QTreeWidget& view)
      : view_(view), image_(view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32)) {}

  // The colour of the cell's right end, where no text reaches.
  QColor Background(int row, int column) const {
    const QRect cell = Cell(row, column);
    // Two pixels in from the cell's right edge, at mid-height, where the short names used in these
    // tests leave only background.
    return image_.pixelColor(cell.right() - 2, cell.center().y());
  }
  // Whether some pixel of the cell is within 40 of the colour on every channel: the glyphs' cores.
  bool Shows(int row, int column, QColor colour) const {
    const QRect cell = Cell(row, column);
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x) {
        const QColor p = image_.pixelColor(x, y);
        // The tolerance of 40 per channel skips the anti-aliased edges of the glyphs and still
        // matches their solid cores.
        if (std::abs(p.red() - colour.red()) < 40 && std::abs(p.green() - colour.green()) < 40 &&
            std::abs(p.blue() - colour.blue()) < 40)
          return true;
      }
    return false;
  }

 private:
  QRect Cell(int row, int column) const {
    // Every row is assumed to be as tall as the first and to start at row times height. This holds
    // only while the list is not scrolled, and it also gives cells for empty rows below the last
    // item.
    const int height = view_.visualItemRect(view_.topLevelItem(0)).height();
    const QHeaderView* header = view_.header();
    return QRect(header->sectionViewportPosition(column), row * height, header->sectionSize(column), height);
  }
  QTreeWidget& view_;
  QImage image_;
};

// The expected colours: the tint of even rows, the selection blue, and the white and black of
// text.
const QColor kTint(237, 244, 255), kBlue(60, 128, 222), kWhite(255, 255, 255), kBlack(0, 0, 0);

TEST_F(FileListTest, RowsArePaintedEvenTintedOddPlainSelectedBlueWithWhiteText) {
  list_->DropFiles({File("zero.mov"), File("one.mov"), File("two.mov")});
  // The Cell arithmetic relies on 20-pixel rows, so a different height stops the test here instead
  // of producing misleading colour failures.
  ASSERT_EQ(20, list_->view().visualItemRect(list_->view().topLevelItem(0)).height());
  const QColor base = list_->view().palette().color(QPalette::Base);

  // The selection moves to a different row each round, and a new snapshot is taken after each
  // click.
  for (int selected : {2, 1, 0}) {
    SCOPED_TRACE("selected row " + std::to_string(selected));
    list_->ClickRow(selected);
    const CellColours cells(list_->view());
    for (int row = 0; row < 5; ++row)
      for (int column = 0; column < 2; ++column) {
        SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
        // For example, with row 1 selected the backgrounds run tint, blue, tint, base, tint. The
        // two empty rows under the list keep the even/odd alternation.
        const QColor expected = row == selected ? kBlue : row % 2 == 0 ? kTint : base;
        EXPECT_EQ(expected, cells.Background(row, column));
        if (row > 2) continue;  // the rows under the last one hold no text
        // White text is only told from a white background on the selected row's blue.
        if (row == selected) {
          EXPECT_TRUE(cells.Shows(row, column, kWhite));
        }
        // Black text appears on every unselected row with text and never on the selected one.
        EXPECT_EQ(row != selected, cells.Shows(row, column, kBlack));
      }
  }
}

}  // namespace
