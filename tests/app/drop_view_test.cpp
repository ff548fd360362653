// SPDX-License-Identifier: MIT
// The drop zone, driven by synthetic drag events: which drags it accepts, what it
// answers, which files it emits, and how its emblem shows a drag.
#include <QMimeData>
#include <QtTest>

#include <memory>

#include "test_support.h"
#include "ui/drop_view.h"

using pellora::ui::DropView;

namespace {

// Builds drag data with one file URL per path, in the given order and with duplicates kept. The
// tests need no such files on disk, because only the paths are looked at. The caller owns the
// result and must keep it alive while events use it, since a Qt drag event stores just the
// pointer.
std::unique_ptr<QMimeData> fileDrag(const QStringList& paths) {
    auto mime = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
    mime->setUrls(urls);
    return mime;
}

// Lower case and without dots, the form the view compares against: it lower-cases the extension of
// a file but not the entries of this list.
const QStringList kAccepted{"txt", "json", "plist"};
const QPoint kInside(20, 20);

// What a drag source reads back from an event. The action means something only when the event was
// accepted, so the tests compare it just in that case.
struct Answer {
    bool accepted;
    Qt::DropAction action;
};

// Sends the event straight to the view, so the view needs neither to be shown nor to lie under a
// pointer. Copy and move are both offered, which leaves the choice of action in the answer to the
// receiving side.
Answer enter(DropView& view, const QMimeData& mime) {
    QDragEnterEvent event(kInside, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
    return {event.isAccepted(), event.dropAction()};
}

// Expects an earlier enter() on the same view, because the verdict on the files is formed when the
// drag enters.
Answer move(DropView& view, const QMimeData& mime) {
    QDragMoveEvent event(kInside, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
    return {event.isAccepted(), event.dropAction()};
}

void leave(DropView& view) {
    QDragLeaveEvent event;
    QCoreApplication::sendEvent(&view, &event);
}

// Runs the event loop once before returning, so a spy can be read straight after the call. Code
// that has to act between the answer and the emission must send its own QDropEvent instead.
Answer drop(DropView& view, const QMimeData& mime) {
    QDropEvent event(QPointF(kInside), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
    // The files are emitted once the drag source has been answered.
    QCoreApplication::processEvents();
    return {event.isAccepted(), event.dropAction()};
}

}  // namespace

// Qt Test runs a slot once per row of the table that its _data twin fills. Each test builds its
// own view, so no drag state carries over from one row or test to the next.
class DropViewTest : public QObject {
    Q_OBJECT

private slots:
    void extensionCheck_data();
    void extensionCheck();
    void draggedFilesNeedLocalFileUrls_data();
    void draggedFilesNeedLocalFileUrls();
    void dragStates();
    void delivery_data();
    void delivery();
    void dropWithoutReceiverDoesNothing();
    void emblemShowsTheDrag_data();
    void emblemShowsTheDrag();
    void dragsOverAnotherWidgetAreTheViews_data();
    void dragsOverAnotherWidgetAreTheViews();
    void emblemShowsThePointer();
};

// The two flags differ only for mixed drags: a.json with b.pdf is not wholly accepted, yet it is
// taken, and the order of the two files makes no difference.
void DropViewTest::extensionCheck_data() {
    QTest::addColumn<QStringList>("accepted");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("expected");  // every file accepted
    QTest::addColumn<bool>("taken");     // at least one: the drag is taken

    QTest::newRow("one file") << kAccepted << QStringList{"/tmp/sessions.json"} << true << true;
    QTest::newRow("several files") << kAccepted << QStringList{"/tmp/a.txt", "/tmp/b.json", "/tmp/c.plist"} << true << true;
    QTest::newRow("upper-case extension") << kAccepted << QStringList{"/tmp/Notes.TXT"} << true << true;
    QTest::newRow("refused among accepted") << kAccepted << QStringList{"/tmp/a.json", "/tmp/b.pdf"} << false << true;
    QTest::newRow("refused first") << kAccepted << QStringList{"/tmp/b.pdf", "/tmp/a.json"} << false << true;
    QTest::newRow("no extension") << kAccepted << QStringList{"/tmp/README"} << false << false;
    // The extension is looked for in the last path component only, so the ".json" of the folder
    // does not count for README.
    QTest::newRow("dot in folder, none in name") << kAccepted << QStringList{"/tmp/v1.json/README"} << false << false;
    QTest::newRow("trailing dot") << kAccepted << QStringList{"/tmp/sessions."} << false << false;
    // Here the extension is "gz", not "tar.gz"; in the next row it is "bak", so the earlier "json"
    // does not help.
    QTest::newRow("last extension counts") << kAccepted << QStringList{"/tmp/backup.tar.gz"} << false << false;
    QTest::newRow("json before another") << kAccepted << QStringList{"/tmp/sessions.json.bak"} << false << false;
    // An empty list accepts no extension at all; it does not mean that everything is welcome.
    QTest::newRow("empty accepted list") << QStringList{} << QStringList{"/tmp/a.json"} << false << false;
    // The file's "json" is compared with "JSON" as it stands and fails, so callers have to pass
    // lower-case entries.
    QTest::newRow("accepted entries are not lower-cased") << QStringList{"JSON"} << QStringList{"/tmp/a.json"} << false << false;
    // By extension this would fail, since "jsonlz4-20261201093000" is not in the list. It is taken
    // by the name pattern upgrade.jsonlz4-* which the test sets for every row.
    QTest::newRow("a whole name that a pattern takes") << kAccepted << QStringList{"/tmp/upgrade.jsonlz4-20261201093000"} << true << true;
    QTest::newRow("whole name in upper case") << kAccepted << QStringList{"/tmp/UPGRADE.JSONLZ4-1"} << true << true;
    // The text after "old-" would match, but the pattern has to match from the first character of
    // the name.
    QTest::newRow("a pattern matches the whole name") << kAccepted << QStringList{"/tmp/old-upgrade.jsonlz4-1"} << false << false;
    QTest::newRow("a pattern matches no folder") << kAccepted << QStringList{"/tmp/upgrade.jsonlz4-1/notes"} << false << false;
    // The list holds é as one code point (U+00E9), the file name as e followed by the combining
    // accent U+0301. A plain QString comparison tells them apart, so the row passes only if the
    // view compares canonically equivalent forms as equal.
    QTest::newRow("canonically equivalent extension")
        << QStringList{QString::fromUtf8("caf\xc3\xa9")} << QStringList{QString::fromUtf8("/tmp/a.cafe\xcc\x81")} << true << true;
}

void DropViewTest::extensionCheck() {
    QFETCH(QStringList, accepted);
    QFETCH(QStringList, files);
    QFETCH(bool, expected);
    QFETCH(bool, taken);

    DropView view;
    view.setAcceptedFileExtensions(accepted);
    view.setAcceptedFileNames({"upgrade.jsonlz4-*"});
    const auto mime = fileDrag(files);
    // Entering comes first because it sets the state read below: dragAccepted() for all files,
    // dragTaken() for at least one. The highlight follows the second, so a mixed drag lights the
    // view too.
    QCOMPARE(enter(view, *mime).accepted, taken);
    QCOMPARE(view.dragAccepted(), expected);
    QCOMPARE(view.dragTaken(), taken);
    QCOMPARE(view.highlight(), taken);
    const Answer answer = move(view, *mime);
    QCOMPARE(answer.accepted, taken);
    if (taken) QCOMPARE(answer.action, Qt::CopyAction);
}

// A single URL that is not a local file empties the whole result; the local ones beside it are not
// returned on their own. Otherwise order and repeats survive, as /b/2.json at both ends of the
// first row shows.
void DropViewTest::draggedFilesNeedLocalFileUrls_data() {
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("local files in order")
        << QList<QUrl>{QUrl::fromLocalFile("/b/2.json"), QUrl::fromLocalFile("/a/1.json"), QUrl::fromLocalFile("/b/2.json")}
        << QString() << QStringList{"/b/2.json", "/a/1.json", "/b/2.json"};
    QTest::newRow("one remote address") << QList<QUrl>{QUrl::fromLocalFile("/a/1.json"), QUrl("https://example.org/2.json")}
                                        << QString() << QStringList{};
    // Text that merely looks like a path is not a file drag.
    QTest::newRow("text drag") << QList<QUrl>{} << QString("/tmp/a.json") << QStringList{};
}

void DropViewTest::draggedFilesNeedLocalFileUrls() {
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    QMimeData mime;
    // An empty column leaves its format out of the data altogether, so the text row carries no URL
    // list, not even an empty one.
    if (!urls.isEmpty()) mime.setUrls(urls);
    if (!text.isEmpty()) mime.setText(text);
    QCOMPARE(DropView::draggedFilePaths(&mime), expected);
}

// Takes one view through several drags in a row, so each step starts from the state the previous
// one left. Moving or removing a step changes what the later counts and flags mean.
void DropViewTest::dragStates() {
    DropView view;
    view.setAcceptedFileExtensions(kAccepted);
    QSignalSpy emitted(&view, &DropView::filesDropped);
    const auto good = fileDrag({"/tmp/a.json"});
    QSignalSpy refusedFiles(&view, &DropView::filesRefused);
    const auto refused = fileDrag({"/tmp/a.json", "/tmp/b.pdf"});
    const auto nothingTaken = fileDrag({"/tmp/b.pdf", "/tmp/c"});

    QVERIFY(!view.highlight());

    // A drag with nothing the view takes: refused on entering, never lit.
    QVERIFY(!enter(view, *nothingTaken).accepted);
    QVERIFY(!view.highlight());
    QVERIFY(!view.dragTaken());

    // A drag with a refused file among accepted ones: taken (so that its drop can say
    // why nothing is imported), lit while over the view.
    QVERIFY(enter(view, *refused).accepted);
    QVERIFY(view.highlight());
    QVERIFY(!view.dragAccepted());
    QVERIFY(move(view, *refused).accepted);
    leave(view);
    QVERIFY(!view.highlight());
    QVERIFY(!view.dragAccepted());  // kept until the next drag enters
    // The drag has left, so it must enter again before it can be dropped.
    QVERIFY(enter(view, *refused).accepted);
    QVERIFY(drop(view, *refused).accepted);
    QCOMPARE(refusedFiles.size(), 1);
    // The signal names just the files at fault: b.pdf, without a.json. Taking the entry out also
    // empties the spy, which the last check of this test relies on.
    QCOMPARE(refusedFiles.takeFirst().at(0).toStringList(), QStringList{"/tmp/b.pdf"});
    QVERIFY(!view.highlight());

    // An accepted drag: copy on every move; the drop ends the highlight.
    QVERIFY(enter(view, *good).accepted);
    QVERIFY(view.highlight());
    QVERIFY(view.dragAccepted());
    Answer moved = move(view, *good);
    QVERIFY(moved.accepted);
    QCOMPARE(moved.action, Qt::CopyAction);
    // The file count of 1 below comes from this drop alone; the refused drop before it emitted
    // nothing on filesDropped.
    const Answer dropped = drop(view, *good);
    QVERIFY(dropped.accepted);
    QCOMPARE(dropped.action, Qt::CopyAction);
    QVERIFY(!view.highlight());
    QVERIFY(view.dragAccepted());
    QCOMPARE(emitted.size(), 1);

    // The check is made when the drag enters, not again on the drop.
    QVERIFY(enter(view, *refused).accepted);
    // The entering drag held b.pdf, so that verdict still stands when other data is dropped: the
    // drop is accepted as taken, but filesDropped stays at 1. No refusal is reported either, the
    // dropped data having no refused file to name.
    const Answer late = drop(view, *good);
    QVERIFY(late.accepted);
    QCOMPARE(emitted.size(), 1);
    QVERIFY(refusedFiles.isEmpty());
}

// In the last two columns each inner list is one emission of the signal. {{"a", "b"}} therefore
// means one signal with two files, and an empty outer list means that the signal was not emitted.
void DropViewTest::delivery_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("dropAccepted");
    QTest::addColumn<QList<QStringList>>("emitted");
    QTest::addColumn<QList<QStringList>>("refused");

    QTest::newRow("one file") << QStringList{"/tmp/Notes.TXT"} << QString() << true
                              << QList<QStringList>{{"/tmp/Notes.TXT"}} << QList<QStringList>{};
    QTest::newRow("three files, in drag order")
        << QStringList{"/tmp/c.plist", "/tmp/a.txt", "/tmp/b.json"} << QString() << true
        << QList<QStringList>{{"/tmp/c.plist", "/tmp/a.txt", "/tmp/b.json"}} << QList<QStringList>{};
    // The refused files are reported in drag order, x.exe before b.pdf, and a.json appears in
    // neither signal.
    QTest::newRow("a refused file refuses all")
        << QStringList{"/tmp/x.exe", "/tmp/a.json", "/tmp/b.pdf"} << QString() << true << QList<QStringList>{}
        << QList<QStringList>{{"/tmp/x.exe", "/tmp/b.pdf"}};
    // With no file taken the drop itself is refused, and then even filesRefused stays silent.
    QTest::newRow("nothing taken") << QStringList{"/tmp/b.png", "/tmp/folder"} << QString() << false
                                   << QList<QStringList>{} << QList<QStringList>{};
    QTest::newRow("text drag") << QStringList{} << QString("/tmp/a.json") << false << QList<QStringList>{}
                               << QList<QStringList>{};
}

void DropViewTest::delivery() {
    QFETCH(QStringList, files);
    QFETCH(QString, text);
    QFETCH(bool, dropAccepted);
    QFETCH(QList<QStringList>, emitted);
    QFETCH(QList<QStringList>, refused);

    DropView view;
    view.setAcceptedFileExtensions(kAccepted);
    QSignalSpy dropped(&view, &DropView::filesDropped);
    QSignalSpy refusedSpy(&view, &DropView::filesRefused);
    auto mime = files.isEmpty() ? std::make_unique<QMimeData>() : fileDrag(files);
    if (!text.isEmpty()) mime->setText(text);

    // The same order as a real drag. The drop is sent even after a refused enter, which checks
    // that the view turns it down by itself.
    enter(view, *mime);
    move(view, *mime);
    QCOMPARE(drop(view, *mime).accepted, dropAccepted);
    QCOMPARE(pellora::testing::droppedFiles(dropped), emitted);
    QCOMPARE(pellora::testing::droppedFiles(refusedSpy), refused);

    // The same rules without the event layer, emitted at once.
    dropped.clear();
    // Both spies have to be empty here, or the emissions of the first half would be counted again.
    refusedSpy.clear();
    view.enterDrag(mime.get());
    // enterDrag() has to come first, as it forms the verdict that dropFiles() acts on. No events
    // are processed before the spies are read, so an emission that was merely queued would fail
    // the comparison.
    QCOMPARE(view.dropFiles(mime.get()), dropAccepted);
    QCOMPARE(pellora::testing::droppedFiles(dropped), emitted);
    QCOMPARE(pellora::testing::droppedFiles(refusedSpy), refused);
}

// The answer to the drag source does not depend on anyone being connected to the signals: both
// ways of dropping still report success.
void DropViewTest::dropWithoutReceiverDoesNothing() {
    DropView view;
    view.setAcceptedFileExtensions(kAccepted);
    const auto mime = fileDrag({"/tmp/a.json"});
    enter(view, *mime);
    QVERIFY(drop(view, *mime).accepted);
    view.enterDrag(mime.get());
    QVERIFY(view.dropFiles(mime.get()));

    // A receiver that goes away between the drop and the emission gets nothing either.
    QList<QStringList> received;
    auto receiver = std::make_unique<QObject>();
    // The receiver is the context object of the connection, so destroying it disconnects the
    // lambda. The list is declared before it and outlives it.
    connect(&view, &DropView::filesDropped, receiver.get(), [&received](const QStringList& paths) { received.append(paths); });
    enter(view, *mime);
    // Sent by hand because drop() would process events at once, leaving no moment to destroy the
    // receiver between the answer and the emission.
    QDropEvent event(QPointF(kInside), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
    // Must happen before events are processed; after that the files would already have been
    // received.
    receiver.reset();
    QCoreApplication::processEvents();
    QVERIFY(received.isEmpty());
}

// The points are measured from the bottom-left corner, so the tall size shows that extra height
// leaves the emblem where it is.
void DropViewTest::emblemShowsTheDrag_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("square") << QSize(160, 160);
    QTest::newRow("tall") << QSize(160, 300);
    // At 100 by 90 the first point, at height 127, lies outside and is skipped, while (43, 42) and
    // (76, 76) are still checked.
    QTest::newRow("smaller than the emblem") << QSize(100, 90);
}

void DropViewTest::emblemShowsTheDrag() {
    QFETCH(QSize, size);
    DropView view;
    view.setAcceptedFileExtensions(kAccepted);

    // Points measured from the bottom-left corner, y upward: inside the first arrow's
    // shaft (its local point (23, 40) turned by 45 degrees about (37.23, 83)), inside
    // the second arrow's head (local (23, 15) turned by 135 degrees about (70.23, 37)),
    // and the empty middle between the four tips.
    const QPoint firstShaft(25, 127);
    const QPoint secondHead(43, 42);
    const QPoint middle(76, 76);
    auto within = [&](QPoint p) { return p.x() < size.width() && p.y() < size.height(); };

    // Drawn over black, the red level shows how strongly the emblem covers a pixel. Three pictures
    // of one view are taken: before, during and after a drag.
    const QImage idle = pellora::testing::renderOverBlack(view, size);
    const auto mime = fileDrag({"/tmp/a.json", "/tmp/a.pdf"});  // taken, though refused on the drop
    view.enterDrag(mime.get());
    const QImage highlighted = pellora::testing::renderOverBlack(view, size);
    view.leaveDrag();
    const QImage dimmedAgain = pellora::testing::renderOverBlack(view, size);

    for (QPoint p : {firstShaft, secondHead}) {
        if (!within(p)) continue;
        // Rounded to tenths, so that a rounding step in the drawing does not matter: a level of 51
        // gives 51 / 255 * 10 = 2, and 127 or 128 both give 5.
        QCOMPARE(qRound(pellora::testing::pixelFromBottom(idle, p.x(), p.y()).red() / 255.0 * 10), 2);
        QCOMPARE(qRound(pellora::testing::pixelFromBottom(highlighted, p.x(), p.y()).red() / 255.0 * 10), 5);
        // Compared exactly, without rounding: the end of a drag must bring back the very same
        // pixel.
        QCOMPARE(pellora::testing::pixelFromBottom(dimmedAgain, p.x(), p.y()),
                 pellora::testing::pixelFromBottom(idle, p.x(), p.y()));
    }
    // Checked in the highlighted picture, where anything painted between the arrows would be
    // brightest.
    if (within(middle)) QCOMPARE(pellora::testing::pixelFromBottom(highlighted, middle.x(), middle.y()), QColor(Qt::black));
    // Nothing but the emblem: the top-right corner of a large view stays black.
    QCOMPARE(highlighted.pixelColor(size.width() - 1, 0), QColor(Qt::black));
}

void DropViewTest::dragsOverAnotherWidgetAreTheViews_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QList<QStringList>>("delivered");

    QTest::newRow("one file") << QStringList{"/tmp/a.json"} << true << QList<QStringList>{{"/tmp/a.json"}};
    QTest::newRow("two files") << QStringList{"/tmp/a.json", "/tmp/b.plist"} << true
                               << QList<QStringList>{{"/tmp/a.json", "/tmp/b.plist"}};
    QTest::newRow("a refused file refuses all") << QStringList{"/tmp/a.json", "/tmp/b.pdf"} << true
                                                << QList<QStringList>{};
    QTest::newRow("nothing taken") << QStringList{"/tmp/b.exe"} << false << QList<QStringList>{};
}

// The view handles drags that arrive at its parent. Everything is sent to the area, yet the
// highlight and the signals are read from the view.
void DropViewTest::dragsOverAnotherWidgetAreTheViews() {
    QFETCH(QStringList, files);
    QFETCH(bool, taken);
    QFETCH(QList<QStringList>, delivered);

    // The events go to the area, as Qt sends them to the nearest widget that takes drops.
    QWidget area;
    // Created with new because the area, as its parent, deletes it.
    auto* view = new DropView(&area);
    view->setAcceptedFileExtensions(kAccepted);
    QSignalSpy dropped(view, &DropView::filesDropped);
    // Also turns on acceptDrops for the area, without which Qt would not deliver real drags to it.
    view->takeDropsOn(&area);
    QVERIFY(area.acceptDrops());
    const auto mime = fileDrag(files);

    QDragEnterEvent entering(kInside, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&area, &entering);
    QCOMPARE(entering.isAccepted(), taken);
    QCOMPARE(view->highlight(), taken);  // the emblem brightens wherever a taken drag is
    QDragMoveEvent moving(kInside, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&area, &moving);
    QCOMPARE(moving.isAccepted(), taken);

    QDragLeaveEvent leaving;
    QCoreApplication::sendEvent(&area, &leaving);
    QVERIFY(!view->highlight());

    // Starts a second drag after the leave, since a drop needs a drag that has entered. The event
    // object is reused, and its accepted flag is not read again.
    QCoreApplication::sendEvent(&area, &entering);
    QDropEvent dropping(QPointF(kInside), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&area, &dropping);
    // The files are emitted from the event loop, so the spy is complete only after this.
    QCoreApplication::processEvents();
    QVERIFY(!view->highlight());
    QCOMPARE(pellora::testing::droppedFiles(dropped), delivered);
}

// Checks three levels of the emblem at one pixel: 20 percent at rest, 35 under the pointer and 50
// during a drag.
void DropViewTest::emblemShowsThePointer() {
    DropView view;
    view.setAcceptedFileExtensions(kAccepted);
    QCOMPARE(view.cursor().shape(), Qt::PointingHandCursor);
    const QSize size(160, 160);
    const QPoint firstShaft(25, 127);  // inside an arrow, from the bottom-left corner
    // Draws the view anew on each call and returns whole percent; tenths would be too coarse for a
    // level of 35.
    auto level = [&] {
        const QImage image = pellora::testing::renderOverBlack(view, size);
        return qRound(pellora::testing::pixelFromBottom(image, firstShaft.x(), firstShaft.y()).red() / 255.0 * 100);
    };
    const int idle = level();

    QEnterEvent entering(QPointF(20, 20), QPointF(20, 20), QPointF(20, 20));
    QCoreApplication::sendEvent(&view, &entering);
    QVERIFY(view.hovered());
    const int hovered = level();
    // A drag over it is brighter still.
    const auto mime = fileDrag({"/tmp/a.json"});
    // The pointer is still over the view here. The drag level replaces the hover level instead of
    // adding to it, so the result is 50, the same as without a pointer.
    view.enterDrag(mime.get());
    const int dragged = level();
    view.leaveDrag();

    QEvent leaving(QEvent::Leave);
    QCoreApplication::sendEvent(&view, &leaving);
    QVERIFY(!view.hovered());
    QCOMPARE(idle, 20);
    QCOMPARE(hovered, 35);
    QCOMPARE(dragged, 50);
    // Both the drag and the hover have ended, and neither may leave a trace in the level.
    QCOMPARE(level(), idle);
}

QTEST_MAIN(DropViewTest)
#include "drop_view_test.moc"
