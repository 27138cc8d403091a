// The About box opened the ways a user opens it, with its update check asking a stand-in for the
// update endpoint on loopback.

#include <QDesktopServices>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <functional>

#include "about/qt/link_label.h"
#include "about/update_fetch.h"
#include "app/qt/about_box.h"
#include "app/qt/handler_table.h"
#include "app_fixture.h"
#include "support/local_http_server.h"

namespace vexlor::testing {
namespace {

// What the box showed, read when it appeared.
struct ShownBox {
  std::string title;
  QWidget* parent = nullptr;
  QSize size;
  std::vector<std::string> lines;  // the label of each text and link, top to bottom
  std::vector<std::string> linkTips;
  std::vector<QRect> linkRects;
  std::vector<QColor> linkColours;
  // Geometry of the labels that are not LinkLabel; linkRects and linkColours hold the same for
  // links, in the same order as linkTips.
  std::vector<QRect> textRects;
  QRect button;
  bool buttonIsDefault = false;
  bool modal = false;
  // Milliseconds from the watcher's construction to the box's Show event, so it includes any wait
  // for the update check before the box appears.
  qint64 msUntilShown = 0;
  // Whether the box was still visible right after the action returned; every way of closing in the
  // tests must leave this false.
  bool stillOpenAfterAction = false;
};

// Records the links the box hands to the desktop instead of starting a browser.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  // Registers this object for both schemes, so QDesktopServices::openUrl calls the Open slot by
  // name instead of starting a browser; that lookup by name is why the class needs Q_OBJECT and
  // the moc include at the end.
  UrlRecorder() {
    QDesktopServices::setUrlHandler("http", this, "Open");
    QDesktopServices::setUrlHandler("https", this, "Open");
  }
  // Removes both handlers, so links opened after this recorder is gone go back to the desktop's
  // default.
  ~UrlRecorder() override {
    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("https");
  }
  std::vector<std::string> opened;

 public slots:
  void Open(const QUrl& url) { opened.push_back(url.toString().toStdString()); }
};

// sendEvent delivers both events synchronously, so whatever the key does has happened by the time
// this returns.
void SendKey(QWidget* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
}

// The release reports no buttons still held, as a real release does, so a widget that acts on
// release sees a complete click at its centre.
void Click(QWidget* target) {
  const QPointF at = QPointF(target->rect().center());
  QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
}

// Watches for the box, reads it as it shows, then runs the test's action on it; the box must
// be closed by the action, or it is closed after five seconds and the test fails.
class BoxWatcher : public QObject {
 public:
  using Action = std::function<void(QDialog& box)>;
  // Filters events of the whole application, so it sees the box wherever it is created; the clock
  // starts here, so build the watcher just before the command that opens the box.
  explicit BoxWatcher(Action action) : action_(std::move(action)) {
    qApp->installEventFilter(this);
    clock_.start();
  }
  ~BoxWatcher() override { qApp->removeEventFilter(this); }

  int shownCount = 0;
  ShownBox seen;

 protected:
  // Always returns false, so the Show event still reaches the box; only the dialog named
  // "linkMessageBox" is read and acted on, and each such show adds one to shownCount.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QDialog*>(watched);
    if (event->type() != QEvent::Show || box == nullptr || box->objectName() != "linkMessageBox") {
      return false;
    }
    ++shownCount;
    box->setProperty(kDrivenByTest, true);
    // Read runs inside the Show event, before the action can change or close the box.
    Read(*box);
    // The zero timer runs the action once the box's own event loop is running, after the show is
    // done; with the box as context, the timer is dropped if the box is destroyed first.
    QTimer::singleShot(0, box, [this, box] {
      action_(*box);
      seen.stillOpenAfterAction = box->isVisible();
      // A second timer tied to the box: if it fires after five seconds, it records a failure and
      // rejects the box so the modal loop ends and the test can go on.
      QTimer::singleShot(5000, box, [box] {
        ADD_FAILURE() << "the box stayed open";
        box->reject();
      });
    });
    return false;
  }

 private:
  void Read(QDialog& box) {
    seen.msUntilShown = clock_.elapsed();
    seen.title = box.windowTitle().toStdString();
    seen.parent = box.parentWidget();
    seen.size = box.size();
    seen.modal = box.isModal();
    // Only direct children are read, so a label inside another widget of the box is not listed.
    QList<QLabel*> labels = box.findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    // Child order need not match screen order, so labels are sorted by their top edge; labels
    // sharing a y have no defined order, as std::sort is not stable.
    std::sort(labels.begin(), labels.end(),
              [](QLabel* a, QLabel* b) { return a->geometry().y() < b->geometry().y(); });
    for (QLabel* label : labels) {
      seen.lines.push_back(label->text().toStdString());
      // Each link adds an entry to all three link lists and each plain label one to textRects,
      // while every label's text goes into lines.
      if (auto* link = qobject_cast<LinkLabel*>(label)) {
        seen.linkTips.push_back(link->toolTip().toStdString());
        seen.linkRects.push_back(link->geometry());
        seen.linkColours.push_back(link->palette().color(QPalette::WindowText));
      } else {
        seen.textRects.push_back(label->geometry());
      }
    }
    // Without a push button, button stays an empty rectangle and buttonIsDefault stays false.
    if (auto* ok = box.findChild<QPushButton*>()) {
      seen.button = ok->geometry();
      seen.buttonIsDefault = ok->isDefault();
    }
  }

  Action action_;
  QElapsedTimer clock_;
};

// The default action: Escape closes the box without clicking anything in it.
void PressEscape(QDialog& box) { SendKey(&box, Qt::Key_Escape); }

class AboutBoxTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // A port of 0 would mean the local server is not listening, and every request count below
    // would mean nothing.
    ASSERT_GT(server_.Port(), 0);
  }

  // The About box asks the server, answering as `kind` does; what it learnt before is gone.
  void AskServer(const std::string& kind) {
    AboutFacts facts = BuiltInAboutFacts();
    facts.author = "Ann Author";
    facts.webPage = "vexlor.example.org";
    facts.expatLicence = "https://example.org/expat-licence";
    facts.updateHost = server_.Host(kind);
    // Replacing the AboutBox part is what drops whatever the earlier one learnt from the server.
    app_->Parts().about = std::make_unique<AboutBox>(state_.settings, facts, SystemUpdateNetwork());
  }

  // Fires the About command as its key does and returns what the box showed.
  ShownBox OpenAbout(BoxWatcher::Action action = &PressEscape) {
    // The watcher exists before the command fires; the count check after Fire expects the box to
    // have been shown and acted on by the time Fire returns.
    BoxWatcher watcher(std::move(action));
    app_->Parts().commands.Fire(CMD_About);
    EXPECT_EQ(watcher.shownCount, 1);
    // The record is copied out before the watcher and its event filter are destroyed.
    return watcher.seen;
  }

  std::vector<std::string> UpdateLines(const ShownBox& box) {
    // Between the web page link (4th line) and the empty line before the credit.
    const std::vector<std::string>& lines = box.lines;
    EXPECT_GE(lines.size(), 6u);
    // With fewer than six lines, end() - 2 would lie before begin() + 4, so an empty list follows
    // the failed check instead.
    if (lines.size() < 6) return {};
    return std::vector<std::string>(lines.begin() + 4, lines.end() - 2);
  }

  // Serves the update endpoint on loopback; Host(kind) names the behaviour a request gets, and
  // Requests() lists the requests received.
  LocalUpdateServer server_;
};

TEST_F(AboutBoxTest, ShowsNameVersionAuthorWebPageAndTheXmlParser) {
  // With the check off, the box has just its six fixed lines and asks the server nothing.
  state_.settings.disable_update_check = 1;
  AskServer("latest");
  ShowWindow();
  const ShownBox box = OpenAbout();
  EXPECT_EQ(box.title, "Vexlor");
  EXPECT_EQ(box.parent, &Window());
  EXPECT_TRUE(box.modal);
  ASSERT_EQ(box.lines.size(), 6u);
  EXPECT_EQ(box.lines[0], "Vexlor");
  EXPECT_TRUE(box.lines[1].starts_with("Version 1.8  (")) << box.lines[1];
  // The date in parentheses is not fixed here, so only its length is checked: as long as a date
  // written year-month-day.
  EXPECT_EQ(box.lines[1].size(), std::string("Version 1.8  (2022-03-01)").size());
  EXPECT_EQ(box.lines[2], "by Ann Author");
  EXPECT_EQ(box.lines[3], "vexlor.example.org");
  EXPECT_EQ(box.lines[4], "This software uses:");
  EXPECT_EQ(box.lines[5], "Expat XML Parser");
  EXPECT_EQ(box.linkTips, (std::vector<std::string>{"http://vexlor.example.org",
                                                    "https://example.org/expat-licence"}));
  for (const QColor& colour : box.linkColours) EXPECT_EQ(colour, QColor(0, 0, 255));
}

TEST_F(AboutBoxTest, TellsWhatTheUpdateEndpointAnswered) {
  struct Case {
    const char* kind;
    std::vector<std::string> update;
  };
  const std::vector<std::string> latest = {"This is the latest version."};
  // "point" gives the same line as "latest"; "error" and "file_redirect" give no update line, so
  // the box is as short as with the check off.
  const Case cases[] = {
      {"latest", latest},
      {"newer", {"A newer version is available (v1.8)", "Visit website to download"}},
      {"point", latest},
      {"bom", {"A newer version is available (v1.9)", "Visit website to download"}},
      {"error", {}},
      {"redirect", {"A newer version is available (v1.9)", "Visit website to download"}},
      {"file_redirect", {}},
  };
  for (const Case& c : cases) {
    AskServer(c.kind);
    const ShownBox box = OpenAbout();
    EXPECT_EQ(UpdateLines(box), c.update) << c.kind;
    // With a newer version there are three links, and the second from the top is the "Visit
    // website to download" line, whose address is the web page.
    if (c.update.size() == 2) {
      EXPECT_EQ(box.linkTips.size(), 3u);
      EXPECT_EQ(box.linkTips[1], "http://vexlor.example.org") << c.kind;
    }
  }
  // One request each; the file: address was never read.
  EXPECT_EQ(server_.Requests().size(), 8u);  // the redirect is two requests
}

TEST_F(AboutBoxTest, NoRequestWhenTheCheckIsTurnedOffAndTheBoxIsTwoOrThreeLinesShorter) {
  state_.settings.disable_update_check = 1;
  AskServer("newer");
  const ShownBox off = OpenAbout();
  EXPECT_TRUE(server_.Requests().empty());
  EXPECT_TRUE(UpdateLines(off).empty());

  state_.settings.disable_update_check = 0;
  // The same box as before, now allowed to ask, makes the first request; AskServer below makes a
  // new box, which makes the second.
  const ShownBox newer = OpenAbout();
  AskServer("latest");
  const ShownBox latest = OpenAbout();
  // A plain label's size hint gives the height of one line, the unit the box grows by.
  const int lineHeight = QLabel("Vexlor").sizeHint().height();
  EXPECT_EQ(latest.size.height() - off.size.height(), 2 * lineHeight);
  EXPECT_EQ(newer.size.height() - off.size.height(), 3 * lineHeight);
  EXPECT_EQ(server_.Requests().size(), 2u);
}

TEST_F(AboutBoxTest, ASecondAboutAsksAgainOnlyWhileTheVersionIsUnknown) {
  AskServer("error");
  OpenAbout();
  OpenAbout();
  // The first open got an error page, so the second open asks again.
  EXPECT_EQ(server_.Requests().size(), 2u);  // an error page is retried

  AskServer("bom");
  OpenAbout();
  const ShownBox second = OpenAbout();
  // The third request is the first for "bom"; the second open reuses that answer and still shows
  // both update lines.
  EXPECT_EQ(server_.Requests().size(), 3u);  // no request after a success
  EXPECT_EQ(UpdateLines(second), (std::vector<std::string>{"A newer version is available (v1.9)",
                                                           "Visit website to download"}));
}

TEST_F(AboutBoxTest, AServerThatNeverAnswersDelaysTheBoxOnlyUntilTheBound) {
  AskServer("silent");
  // The server never answers, so the box appears only once the request gives up, and then shows no
  // update line.
  const ShownBox box = OpenAbout();
  // The request's bound is ten seconds; the network layer is ready at once.
  EXPECT_GE(box.msUntilShown, 9000);
  EXPECT_LT(box.msUntilShown, 10000 + 3000 + 10000) << "generous for a loaded machine";
  EXPECT_TRUE(UpdateLines(box).empty());
  EXPECT_EQ(server_.Requests().size(), 1u);
}

TEST_F(AboutBoxTest, ALinkOpensItsCompletedAddressAndTheBoxStaysOpen) {
  state_.settings.disable_update_check = 1;
  AskServer("latest");
  UrlRecorder recorder;
  bool openAfterClicks = false;
  // The action runs while the box is open: it clicks each link, notes whether the box is still
  // visible, and only then presses Escape.
  OpenAbout([&openAfterClicks](QDialog& shown) {
    const auto links = shown.findChildren<LinkLabel*>();
    EXPECT_EQ(links.size(), 2);
    for (LinkLabel* link : links) Click(link);
    openAfterClicks = shown.isVisible();
    PressEscape(shown);
  });
  EXPECT_TRUE(openAfterClicks);
  // The web page opens with the scheme added, the licence address as given.
  EXPECT_EQ(recorder.opened, (std::vector<std::string>{"http://vexlor.example.org",
                                                       "https://example.org/expat-licence"}));
}

TEST_F(AboutBoxTest, ReturnEscapeTheOkButtonAndTheCloseButtonCloseTheBox) {
  state_.settings.disable_update_check = 1;
  AskServer("latest");
  ShowWindow();
  // Return goes to the focused widget, or to the box itself when nothing in it has focus.
  const BoxWatcher::Action ways[] = {
      [](QDialog& box) { SendKey(box.focusWidget() ? box.focusWidget() : &box, Qt::Key_Return); },
      [](QDialog& box) { SendKey(&box, Qt::Key_Escape); },
      [](QDialog& box) { box.findChild<QPushButton*>()->click(); },
      [](QDialog& box) { box.close(); },
  };
  for (const BoxWatcher::Action& way : ways) {
    const ShownBox box = OpenAbout(way);
    EXPECT_FALSE(box.stillOpenAfterAction);
  }
}

TEST_F(AboutBoxTest, TheBoxIsLaidOutByItsMeasures) {
  state_.settings.disable_update_check = 1;
  AskServer("latest");
  const ShownBox box = OpenAbout();
  // The OK button's size hint is the unit for the button checks; text sits 15 pixels from the left
  // and is 30 narrower than the box, so 15 is left on each side.
  const QSize ok = QPushButton("OK").sizeHint();
  const int lineHeight = QLabel("Vexlor").sizeHint().height();
  EXPECT_GE(box.size.width(), 180 + 30);
  EXPECT_GE(box.size.width(), 2 * 3 * ok.width() + 30);
  // Seven lines: name, version, author, web page, a gap, "This software uses:", the parser.
  EXPECT_EQ(box.size.height(), 7 * lineHeight + 30 + ok.height() + 15);
  for (const QRect& text : box.textRects) {
    EXPECT_EQ(text.x(), 15);
    EXPECT_EQ(text.width(), box.size.width() - 30);
  }
  for (const QRect& link : box.linkRects) {
    // A link is centred when twice its left edge plus its width equals the box width; 1 pixel is
    // allowed for rounding.
    EXPECT_LE(std::abs(link.x() * 2 + link.width() - box.size.width()), 1);
  }
  EXPECT_TRUE(box.buttonIsDefault);
  EXPECT_EQ(box.button.width(), 3 * ok.width());
  // QRect::bottom() is one pixel above the rectangle's end, so bottom() + 1 is where the button
  // ends: 15 pixels above the box's lower edge.
  EXPECT_EQ(box.button.bottom() + 1, box.size.height() - 15);
  EXPECT_LE(std::abs(box.button.x() * 2 + box.button.width() - box.size.width()), 1);
}

TEST_F(AboutBoxTest, TheRegisteredAboutHandlerShowsTheBoxOverTheMainWindow) {
  ASSERT_NE(FindHandlerFunction(HandlerId::AboutCB), nullptr);
  state_.settings.disable_update_check = 1;
  AskServer("latest");
  BoxWatcher watcher(&PressEscape);
  // Run without ShowWindow: the box still takes the main window as its parent.
  app_->Parts().commands.Run(HandlerId::AboutCB);
  EXPECT_EQ(watcher.shownCount, 1);
  EXPECT_EQ(watcher.seen.parent, &Window());
}

TEST_F(AboutBoxTest, F1OnTheWindowOpensTheBox) {
  state_.settings.disable_update_check = 1;
  AskServer("latest");
  ShowWindow();
  BoxWatcher watcher(&PressEscape);
  // F1 is sent to the main window itself, not fired through the command table.
  SendKey(&Window(), Qt::Key_F1);
  EXPECT_EQ(watcher.shownCount, 1);
  EXPECT_EQ(watcher.seen.title, "Vexlor");
}

}  // namespace
}  // namespace vexlor::testing

#include "about_box_test.moc"
