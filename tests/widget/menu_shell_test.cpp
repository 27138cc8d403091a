// Keyboard shortcuts, command dispatch and the popup menus of the main window, built from the
// program's own menu definition.

#include <gtest/gtest.h>

#include <QAction>
#include <QCloseEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/qt/settings_hooks.h"
#include "app_fixture.h"
#include "menu/context_menu.h"
#include "menu/qt/command_dispatch.h"
#include "menu/qt/menu_manager.h"
#include "platform/file_io.h"
#include "view/qt/image_canvas.h"
#include "view/qt/image_view.h"

namespace vexlor::testing {
namespace {

// One recorded dispatch: which handler would run for which command. The defaulted == lets whole
// vectors be compared.
struct Fired {
  HandlerId handler;
  CommandId command;
  bool operator==(const Fired&) const = default;
};

// A window with the main menu's shortcuts and bindings; handlers are recorded, not run.
class Shortcuts : public ::testing::Test {
 protected:
  // Loads the built-in definition against the built-in names and builds the main menu onto
  // window_, which installs its shortcuts and bindings there. Focus then goes to the window.
  void SetUp() override {
    RegisterBuiltInNames(registry_);
    ASSERT_TRUE(menus_.LoadBuiltIn(registry_));
    ASSERT_TRUE(menus_.BuildMenu(kMainMenuNumber, &window_, kMainMenuId));
    window_.setFocus();
  }

  // Presses the key on a child of the window, as the canvas would receive it.
  std::vector<Fired> Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Clears earlier records, so each call returns only what this one press fired.
    fired_.clear();
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    // Sent to the child rather than the window, so the shortcut must be caught on its way up from
    // a descendant.
    QApplication::sendEvent(&child_, &press);
    return fired_;
  }

  RuntimeRegistry registry_;
  std::vector<Fired> fired_;
  // Records each handler and command instead of running them; no close callback is given.
  CommandDispatch dispatch_{[this](HandlerId h, CommandId c) {
                              fired_.push_back({h, c});
                            },
                            nullptr};
  // Declared after dispatch_ because it is constructed with dispatch_, and members are built in
  // declaration order.
  MenuManager menus_{dispatch_, nullptr};
  QWidget window_;
  // Declared after its parent, so the child is destroyed first.
  QWidget child_{&window_};
};

TEST_F(Shortcuts, EachKeyFiresItsCommandsHandlerOnce) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    Fired expected;
  };
  // Several keys can share one command (four reach Prev), and keypad keys count on their own.
  // Ctrl+Shift with '+' counts as Ctrl+Shift+'='.
  const Case cases[] = {
      {Qt::Key_Left, Qt::NoModifier, {HandlerId::PrevCB, CMD_Prev}},
      {Qt::Key_A, Qt::NoModifier, {HandlerId::PrevCB, CMD_Prev}},
      {Qt::Key_PageUp, Qt::NoModifier, {HandlerId::PrevCB, CMD_Prev}},
      {Qt::Key_P, Qt::NoModifier, {HandlerId::PrevCB, CMD_Prev}},
      {Qt::Key_PageDown, Qt::NoModifier, {HandlerId::NextCB, CMD_Next}},
      // Shift+= arrives as "+", and is still the "=" key.
      {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, {HandlerId::RotCW, CMD_RotRight}},
      {Qt::Key_Equal, Qt::NoModifier, {HandlerId::ZoomInCB, CMD_ZoomIn}},
      {Qt::Key_Plus, Qt::KeypadModifier, {HandlerId::ZoomInCB, CMD_ZoomIn}},
      {Qt::Key_0, Qt::KeypadModifier, {HandlerId::Zoom100CB, CMD_Zoom100}},
      {Qt::Key_Backspace, Qt::NoModifier, {HandlerId::BackCB, CMD_Back}},
      {Qt::Key_Left, Qt::AltModifier, {HandlerId::BackCB, CMD_Back}},
      {Qt::Key_BracketLeft, Qt::NoModifier, {HandlerId::SlowDownCB, CMD_SlowDown}},
      {Qt::Key_BracketRight, Qt::NoModifier, {HandlerId::SpeedUpCB, CMD_SpeedUp}},
      {Qt::Key_Backtab, Qt::ShiftModifier, {HandlerId::ToggleStatusbarCB, CMD_ToggleStatus}},
      {Qt::Key_F4, Qt::ControlModifier, {HandlerId::Close, CMD_Close}},
      {Qt::Key_Return, Qt::AltModifier, {HandlerId::PropertiesCB, CMD_Properties}},
      {Qt::Key_Comma, Qt::ControlModifier, {HandlerId::EditPrefsCB, CMD_EditPrefs}},
  };
  for (const Case& c : cases) {
    // Each press must yield exactly one record, so no shortcut fires its handler twice.
    EXPECT_EQ(Press(c.key, c.modifiers), std::vector<Fired>{c.expected})
        << "key " << c.key << " modifiers " << c.modifiers.toInt();
  }
}

TEST_F(Shortcuts, UnboundKeysReachTheWidgetAndAboutHasNoHandler) {
  // Unbound keys and a lone modifier fire nothing and are left to the widget.
  EXPECT_TRUE(Press(Qt::Key_Up).empty());
  EXPECT_TRUE(Press(Qt::Key_Shift, Qt::ShiftModifier).empty());
  // "+" without Ctrl is Shift plus the "=" key, which nothing is bound to.
  EXPECT_TRUE(Press(Qt::Key_Plus, Qt::ShiftModifier).empty());
  // The table maps this code to About, yet pressing F1 fires nothing because About has no handler
  // bound.
  EXPECT_EQ(dispatch_.ShortcutCommand(&window_, 0x70), CMD_About);
  EXPECT_TRUE(Press(Qt::Key_F1).empty());
}

TEST_F(Shortcuts, RebuildingTheMenuLeavesEachShortcutAndBindingOnce) {
  // Building twice more, first from the "MAINMENU" name, must leave the same shortcut table and a
  // single binding for Prev. A rebuild therefore replaces what an earlier build put on the window
  // rather than adding to it.
  const auto before = dispatch_.Shortcuts(&window_);
  ASSERT_TRUE(menus_.BuildMenu(kMainMenuNumber, &window_, "MAINMENU"));
  ASSERT_TRUE(menus_.BuildMenu(kMainMenuNumber, &window_, kMainMenuId));
  EXPECT_EQ(dispatch_.Shortcuts(&window_), before);
  EXPECT_EQ(dispatch_.Targets(&window_, CMD_Prev).size(), 1u);
  EXPECT_EQ(Press(Qt::Key_A), (std::vector<Fired>{Fired{HandlerId::PrevCB, CMD_Prev}}));
}

TEST_F(Shortcuts, AnUnknownMenuFailsAndReleasingUnbindsButKeepsTheKeys) {
  // An unknown menu fails with kNoSuchMenu, and the failed build also clears what the earlier
  // build installed.
  EXPECT_FALSE(menus_.BuildMenu(kMainMenuNumber, &window_, "noSuchMenu"));
  EXPECT_EQ(menus_.LastFailure().kind, MenuFailureKind::kNoSuchMenu);
  // The failed build removed what the earlier one added to the window.
  EXPECT_TRUE(dispatch_.Shortcuts(&window_).empty());

  ASSERT_TRUE(menus_.BuildMenu(kMainMenuNumber, &window_, kMainMenuId));
  // Release drops the handler bindings but keeps the shortcut table; after it, the definition
  // cannot be built again.
  menus_.Release();
  EXPECT_FALSE(dispatch_.Shortcuts(&window_).empty());
  EXPECT_TRUE(dispatch_.Targets(&window_, CMD_Prev).empty());
  EXPECT_FALSE(menus_.BuildMenu(kMainMenuNumber, &window_, kMainMenuId));
}

TEST_F(Shortcuts, ALetterOfAnotherScriptIsTakenByItsKeysPosition) {
  // The Cyrillic letter on the key where a US layout has D (XKB key code 40).
  QKeyEvent press(QEvent::KeyPress, 0x0432, Qt::NoModifier, 40, 0x6d7, 0, QStringLiteral("в"));
  // The key value is the Cyrillic letter, which no shortcut names, so only the native scan code
  // can lead to Next.
  QApplication::sendEvent(&child_, &press);
  EXPECT_EQ(fired_, (std::vector<Fired>{Fired{HandlerId::NextCB, CMD_Next}}));
}

TEST_F(Shortcuts, KeysOfAnotherWindowOrADialogFireNothing) {
  // A widget the dispatch has never been given has no table, so its keys fire nothing.
  QWidget other;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  QApplication::sendEvent(&other, &press);
  EXPECT_TRUE(fired_.empty());
}

// A window that counts the close requests it gets.
class ClosingWindow : public QWidget {
 public:
  int closeRequests = 0;

 protected:
  // Counts the request and refuses it, so the window stays open and can be counted again.
  void closeEvent(QCloseEvent* event) override {
    ++closeRequests;
    event->ignore();
  }
};

TEST(CommandDispatch, AClosingItemClosesItsWindowAfterTheHandlersRan) {
  std::vector<std::string> events;
  ClosingWindow window;
  // The first callback runs handlers; the second is called when a command should close a window.
  CommandDispatch dispatch(
      [&](HandlerId, CommandId) {
        events.push_back(window.closeRequests == 0 ? "handler" : "handler after close");
      },
      [&](QWidget* w, CommandId c) {
        events.push_back(w == &window && c == CMD_Close ? "loop" : "loop for another");
      });
  // A close target plus the same handler bound twice: the duplicate is kept once, so the handler
  // runs once.
  dispatch.Bind(&window, CMD_Close, BoundTarget::CloseWindow());
  dispatch.Bind(&window, CMD_Close, BoundTarget::Handler(HandlerId::Close));
  dispatch.Bind(&window, CMD_Close, BoundTarget::Handler(HandlerId::Close));
  dispatch.Fire(&window, CMD_Close);
  // The handler runs first, then the close callback for this window. The close itself is posted,
  // so no close event has arrived yet.
  EXPECT_EQ(events, (std::vector<std::string>{"handler", "loop"}));
  EXPECT_EQ(window.closeRequests, 0);
  QApplication::processEvents();
  // Processing events delivers the posted close exactly once.
  EXPECT_EQ(window.closeRequests, 1);
}

// Declared here so the tests above its definition can use it.
std::vector<std::string> EntryTexts(const QMenu& menu);

TEST(MenuManager, CallEntriesAddItemsWhereTheyStand) {
  RuntimeRegistry registry;
  RegisterBuiltInNames(registry);
  CommandDispatch dispatch(nullptr, nullptr);
  // The handler needs the manager that owns it, so the pointer is set after construction. The
  // handler runs only inside BuildPopupMenu, by which time self is set.
  MenuManager* self = nullptr;
  std::vector<bool> added;
  MenuManager menus(dispatch, [&](HandlerId handler) {
    ASSERT_EQ(handler, HandlerId::BuildActionMenu);
    // An empty key with an explicit number and text adds a new entry. "save" with kUseItemNumber
    // and empty text takes the defined item's number and name. An unknown key adds nothing and
    // returns false.
    added.push_back(self->AddDefinedItem("", CMD_OpenWith1, "My_Tool & Co", {}, false));
    added.push_back(self->AddDefinedItem("save", kUseItemNumber, "", {}, false));
    added.push_back(self->AddDefinedItem("nosuchitem", 7, "x", {}, false));
  });
  self = &menus;
  ASSERT_TRUE(menus.Load(R"xml(<MenuManager><items>
      <item name="_Save" mmid="Save" number="#CMD_Save" callback="SaveCB()" shortcut="Cmd-S"/>
      <item name="Browse..." mmid="Browse" number="#CMD_OpenWithBrowse" callback="none"/>
    </items><menus><menu mmid="tools">
      <call callback="BuildActionMenu()"/><bar/><item mmid="browse"/>
    </menu></menus></MenuManager>)xml",
                         registry));
  // The call entry runs BuildActionMenu at its own position, so the added items come before the
  // bar and browse.
  ASSERT_TRUE(menus.BuildPopupMenu(kPopupOpenWith, "Tools"));
  EXPECT_EQ(added, (std::vector<bool>{true, true, false}));
  // In a popup, an "&" in handler text is doubled so it shows literally, and the underscore of
  // "_Save" is dropped. "Cmd-S" shows as Ctrl+S, and "..." shows as an ellipsis.
  EXPECT_EQ(EntryTexts(*menus.Menu(kPopupOpenWith)),
            (std::vector<std::string>{"My_Tool && Co", "Save\tCtrl+S", "-", "Browse…"}));
  EXPECT_EQ(menus.Entry(kPopupOpenWith, CMD_Save)->data().toInt(), CMD_Save);
  // Each action's data holds its command number, whether given to AddDefinedItem or taken from the
  // item.
  EXPECT_EQ(menus.Menu(kPopupOpenWith)->actions().front()->data().toInt(), CMD_OpenWith1);
}

// Each title of a window menu opens a menu of its own beside the others, with the entries up
// to the next title in it.
TEST(MenuManager, EachTitleOpensAMenuOfItsOwn) {
  RuntimeRegistry registry;
  RegisterBuiltInNames(registry);
  CommandDispatch dispatch(nullptr, nullptr);
  MenuManager menus(dispatch, nullptr);
  ASSERT_TRUE(menus.Load(R"xml(<MenuManager><items>
      <item name="_Open..." mmid="Open" number="#CMD_Open" shortcut="Cmd-O"/>
      <item name="Save" mmid="Save" number="#CMD_Save"/>
      <item name="Copy" mmid="Copy" number="#CMD_CopyImage"/>
    </items><menus><menu mmid="bar">
      <title name="_File"><item mmid="open"/><sub name="More"><item mmid="save"/></sub></title>
      <title name="_Edit"><item mmid="copy"/></title>
      <title name="_View"/>
    </menu></menus></MenuManager>)xml",
                         registry));
  QWidget window;
  // Each title becomes an entry of the bar with its own menu, holding the entries up to the next
  // title. An empty title still gets an empty menu.
  ASSERT_TRUE(menus.BuildMenu(kMainMenuNumber, &window, "bar"));
  const QMenu* bar = menus.Menu(kMainMenuNumber);
  ASSERT_NE(bar, nullptr);
  // In a window menu the underscore turns into Qt's & mnemonic, unlike in popups.
  EXPECT_EQ(EntryTexts(*bar), (std::vector<std::string>{"&File", "&Edit", "&View"}));
  std::vector<std::vector<std::string>> contents;
  for (const QAction* title : bar->actions()) {
    ASSERT_NE(title->menu(), nullptr) << title->text().toStdString();
    contents.push_back(EntryTexts(*title->menu()));
  }
  EXPECT_EQ(contents,
            (std::vector<std::vector<std::string>>{{"&Open…\tCtrl+O", "More"}, {"Copy"}, {}}));
  // Subs nest: "More" is the second entry of the File menu and holds Save.
  const QMenu* more = bar->actions()[0]->menu()->actions()[1]->menu();
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(EntryTexts(*more), std::vector<std::string>{"Save"});
}

// A definition that names a translate hook gets the texts of its entries through it: items,
// titles, submenus and the items call handlers add; "" keeps the name.
TEST(MenuManager, TheTranslateHookGivesTheTexts) {
  RuntimeRegistry registry;
  RegisterBuiltInNames(registry);
  CommandDispatch dispatch(nullptr, nullptr);
  MenuManager* self = nullptr;
  std::vector<std::string> asked;
  MenuManager menus(
      dispatch, [&](HandlerId) { self->AddDefinedItem("open", kUseItemNumber, "", {}, false); },
      [&](HandlerId hook, std::string_view name, std::string_view mmid) {
        EXPECT_EQ(hook, HandlerId::AboutCB);
        asked.push_back(std::string(name) + "|" + std::string(mmid));
        if (mmid == "open") return std::string("_Öffnen...");
        if (mmid == "more") return std::string("Mehr");
        if (mmid == "file") return std::string("_Datei");
        return std::string();
      });
  self = &menus;
  const std::string items = R"xml(<items>
      <item name="_Open..." mmid="Open" number="#CMD_Open" shortcut="Cmd-O"/>
      <item name="Save" mmid="Save" number="#CMD_Save"/>
    </items><menus>
    <menu mmid="popup"><item mmid="open"/><item mmid="save"/>
      <sub name="More..." mmid="more"><item mmid="save"/></sub><call callback="BuildActionMenu()"/>
    </menu>
    <menu mmid="window"><title name="_File" mmid="File"><item mmid="open"/></title></menu>
    </menus>)xml";
  ASSERT_TRUE(
      menus.Load("<MenuManager translate='AboutCB()'>" + items + "</MenuManager>", registry));

  ASSERT_TRUE(menus.BuildPopupMenu(kPopupFull, "popup"));
  const QMenu* popup = menus.Menu(kPopupFull);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(EntryTexts(*popup),
            (std::vector<std::string>{"Öffnen…\tCtrl+O", "Save", "Mehr", "Öffnen…\tCtrl+O"}));
  EXPECT_EQ(EntryTexts(*popup->actions()[2]->menu()), std::vector<std::string>{"Save"});
  // The hook is asked once per entry built, in order, including the submenu's Save and the item
  // the call handler added. A translated "_Öffnen..." gets the same mnemonic and ellipsis handling
  // as a defined name.
  EXPECT_EQ(asked, (std::vector<std::string>{"_Open...|open", "Save|save", "More...|more",
                                             "Save|save", "_Open...|open"}));

  QWidget window;
  ASSERT_TRUE(menus.BuildMenu(kMainMenuNumber, &window, "window"));
  const QAction* title = menus.Menu(kMainMenuNumber)->actions().value(0);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text().toStdString(), "&Datei");
  // Titles are translated too: "_Datei" appears as "&Datei" on the bar.
  EXPECT_EQ(EntryTexts(*title->menu()), std::vector<std::string>{"&Öffnen…\tCtrl+O"});

  // Without a hook in the definition nothing is asked.
  asked.clear();
  // Loading again without the translate attribute removes the hook, so names show as defined and
  // nothing is asked.
  ASSERT_TRUE(menus.Load("<MenuManager>" + items + "</MenuManager>", registry));
  ASSERT_TRUE(menus.BuildPopupMenu(kPopupFull, "popup"));
  EXPECT_EQ(EntryTexts(*menus.Menu(kPopupFull)).front(), "Open…\tCtrl+O");
  EXPECT_TRUE(asked.empty());
}

// Separators are listed as "-" so that whole layouts can be compared as strings.
std::vector<std::string> EntryTexts(const QMenu& menu) {
  std::vector<std::string> texts;
  for (const QAction* action : menu.actions()) {
    texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
  }
  return texts;
}

class Popups : public AppTest {};

TEST_F(Popups, WithoutTheHandlerNamesTheDefinitionDoesNotLoadAndNoWindowIsMade) {
  AppState bare;  // a registry with no names: the definition's handlers name nothing
  Application app(bare, ApplicationHooks{});
  // The menu definition fails to load, so no window is made and a single critical error box is
  // reported.
  EXPECT_FALSE(app.CreateMainWindow());
  EXPECT_EQ(app.Parts().window, nullptr);
  const std::vector<DismissedDialog> dialogs = TakeDismissedDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].title, "Vexlor - Error");
  EXPECT_EQ(dialogs[0].text, "Could not load MenuManager!");
  EXPECT_EQ(dialogs[0].icon, int(QMessageBox::Critical));
}

TEST_F(Popups, TheFourPopupsShowTheirEntriesWithShortcuts) {
  const QMenu* full = app_->Parts().commands.Menus().Menu(kPopupFull);
  ASSERT_NE(full, nullptr);
  const std::vector<std::string> texts = EntryTexts(*full);
  // The first five entries of the full popup are four file commands with their keys, followed by a
  // separator.
  const std::vector<std::string> head(texts.begin(), texts.begin() + 5);
  EXPECT_EQ(head, (std::vector<std::string>{"Open Image…\tCtrl+O", "Save\tCtrl+S",
                                            "Save As…\tCtrl+Shift+S", "Rename…\tCtrl+R", "-"}));
  EXPECT_EQ(texts.back(), "Close\tCtrl+W");
  // Counted from the end, the third-last entry is the Settings submenu, and Close is last.
  const QAction* settings = full->actions()[full->actions().size() - 3];
  ASSERT_NE(settings->menu(), nullptr);
  EXPECT_EQ(settings->text().toStdString(), "Settings…");

  const QMenu* noImage = app_->Parts().commands.Menus().Menu(kPopupNoImage);
  ASSERT_NE(noImage, nullptr);
  EXPECT_EQ(EntryTexts(*noImage).front(), "Open Image…\tCtrl+O");
  ASSERT_NE(app_->Parts().commands.Menus().Menu(kPopupNoPath), nullptr);
  ASSERT_NE(app_->Parts().commands.Menus().Menu(kPopupOpenWith), nullptr);
  // The Browse entry of the Open With popup shows its own key, Ctrl+Shift+O.
  EXPECT_EQ(app_->Parts()
                .commands.Menus()
                .Entry(kPopupOpenWith, CMD_OpenWithBrowse)
                ->text()
                .toStdString(),
            "Browse…\tCtrl+Shift+O");
}

TEST_F(Popups, TheContextMenuFitsTheImageShown) {
  // With nothing open, the popup without image entries is chosen.
  EXPECT_EQ(Parts().clicks.PrepareContextMenu(), kPopupNoImage);

  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("a.png", 20, 10)));
  EXPECT_EQ(Parts().clicks.PrepareContextMenu(), kPopupFull);
  // Once a file is open, these entries in the full popup are all enabled.
  for (CommandId command : {CMD_Save, CMD_Rename, CMD_CopyPath, CMD_RotLeft, CMD_Delete}) {
    EXPECT_TRUE(app_->Parts().commands.Menus().Entry(kPopupFull, command)->isEnabled()) << command;
  }

  // An image shown without a path, as after a paste, selects the no-path popup. In the full popup
  // Rename is then disabled while Save stays enabled.
  ShowImage(*Image::Create(20, 10, 24, 0));  // as after a paste
  EXPECT_EQ(Parts().clicks.PrepareContextMenu(), kPopupNoPath);
  EXPECT_FALSE(app_->Parts().commands.Menus().Entry(kPopupFull, CMD_Rename)->isEnabled());
  EXPECT_TRUE(app_->Parts().commands.Menus().Entry(kPopupFull, CMD_Save)->isEnabled());

  // The single-instance entry's check mark follows the setting at each PrepareContextMenu call.
  state_.settings.single_instance = 1;
  Parts().clicks.PrepareContextMenu();
  EXPECT_TRUE(
      app_->Parts().commands.Menus().Entry(kPopupNoImage, CMD_ToggleSingleInstance)->isChecked());
  state_.settings.single_instance = 0;
  Parts().clicks.PrepareContextMenu();
  EXPECT_FALSE(
      app_->Parts().commands.Menus().Entry(kPopupNoImage, CMD_ToggleSingleInstance)->isChecked());
}

TEST_F(Popups, AnAnimationCannotBeRotated) {
  // The GIF opens as an animation, so rotation is disabled in both the full and the no-path
  // popups.
  ASSERT_TRUE(Parts().opening.OpenImageFile(WriteGif("a.gif", 8, 8, 3)));
  EXPECT_EQ(Parts().clicks.PrepareContextMenu(), kPopupFull);
  EXPECT_FALSE(app_->Parts().commands.Menus().Entry(kPopupFull, CMD_RotLeft)->isEnabled());
  EXPECT_FALSE(app_->Parts().commands.Menus().Entry(kPopupNoPath, CMD_RotRight)->isEnabled());
}

TEST_F(Popups, TheMainWindowFiresCommandsByKey) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("a.png", 20, 10)));
  ShowWindow();
  ASSERT_TRUE(Window().Bar().Shown());
  // Tab delivered to the current view's canvas hides the status bar, and the setting is stored as
  // 0.
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(Parts().views.CurrentView().Canvas(), &tab);
  EXPECT_FALSE(Window().Bar().Shown());
  EXPECT_EQ(state_.settings.show_statusbar, 0);
}

TEST_F(Popups, OpenWithKeysWithShiftFireTheirOwnCommands) {
  // OpenWith1 is Ctrl+1; with Shift it fires command 1000 on the main window.
  EXPECT_EQ(
      app_->Parts().commands.Dispatch().ShortcutCommand(&Window(), ParseShortcut("Ctrl+Shift+1")),
      CMD_OpenWith1);
  EXPECT_EQ(
      app_->Parts().commands.Dispatch().ShortcutCommand(&Window(), ParseShortcut("Ctrl+Shift+9")),
      CMD_OpenWith9);
}

// The user's "Shortcuts" group is applied before the menus are built.
class UserShortcuts : public AppTest {
 protected:
  // Shuts down the fixture's application and writes a settings file whose only group is
  // [Shortcuts]. It then points the settings hooks at the test folders and loads the settings into
  // state_ before the new application is built. This way the group is in place when the menus are
  // made.
  void StartWith(const std::string& group) {
    ExitSequence(*app_);
    const std::string text = "[Shortcuts]\r\n" + group;
    std::filesystem::create_directories(dir_.File("config/Vexlor"));
    dir_.Write("config/Vexlor/vexlor.ini", std::vector<std::uint8_t>(text.begin(), text.end()));
    SettingsEnvironment environment;
    environment.home = dir_.File("home");
    environment.xdg_config_home = dir_.File("config");
    environment.program_folder = dir_.File("program") + "/";
    environment.style = PathStyle::Posix;
    ApplicationHooks hooks = MakeSettingsHooks(environment, nullptr);
    hooks.loadSettings(state_);
    app_ = std::make_unique<Application>(state_, std::move(hooks));
    ASSERT_TRUE(app_->CreateMainWindow());
  }
  // Returns the command the main window's table gives for a shortcut written as text.
  std::optional<CommandId> CommandOf(const char* shortcut) {
    return app_->Parts().commands.Dispatch().ShortcutCommand(&Window(), ParseShortcut(shortcut));
  }
};

TEST_F(UserShortcuts, TheGroupChangesKeysAndTheExitWritesThemBack) {
  // Item names match without regard to case (saveas), and Cmd counts as Ctrl. Forward2 sets
  // Forward's second key, and Foo names no item.
  StartWith(
      "Next = None\r\nOpen = Ctrl+S\r\nsaveas = cmd+shift+x\r\nCopyImage = Ctrl+K\r\n"
      "Forward2 = Shift+Backspace\r\nFoo = Ctrl+Q\r\n");
  // Next = None removes Right only; PgDown still reaches Next.
  EXPECT_EQ(CommandOf("Right"), std::nullopt);
  EXPECT_EQ(CommandOf("PgDown"), CMD_Next);
  // Open takes Ctrl+S, and Ctrl+O then reaches nothing.
  EXPECT_EQ(CommandOf("Ctrl+S"), CMD_Open);
  EXPECT_EQ(CommandOf("Ctrl+O"), std::nullopt);
  EXPECT_EQ(CommandOf("Ctrl+Shift+X"), CMD_SaveAs);
  // The Ctrl+K line for CopyImage is not applied: Ctrl+C still copies and Ctrl+K stays free.
  EXPECT_EQ(CommandOf("Ctrl+C"), CMD_CopyImage);
  EXPECT_EQ(CommandOf("Ctrl+K"), std::nullopt);
  // Shift+Backspace is stored as Shift+Back.
  EXPECT_EQ(CommandOf("Shift+Back"), CMD_Forward);
  // Save lost its key, and its popup entry shows none.
  EXPECT_EQ(app_->Parts().commands.Menus().Entry(kPopupFull, CMD_Save)->text().toStdString(),
            "Save");

  // Exiting writes the group back in canonical form. Save, whose key Open took, is written as
  // None, and names take their defined case. The unknown Foo is dropped.
  ExitSequence(*app_);
  const std::vector<std::uint8_t> bytes = ReadBytes(dir_.File("config/Vexlor/vexlor.ini"));
  const std::string written(bytes.begin(), bytes.end());
  for (const char* line :
       {"Next = None\r\n", "Open = Ctrl+S\r\n", "Save = None\r\n", "SaveAs = Ctrl+Shift+X\r\n",
        "CopyImage = Ctrl+C\r\n", "Forward2 = Shift+Back\r\n"}) {
    EXPECT_NE(written.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(written.find("Foo"), std::string::npos);
  // Leaves the fixture an application with a main window, built without settings hooks.
  app_ = std::make_unique<Application>(state_, ApplicationHooks{});
  ASSERT_TRUE(app_->CreateMainWindow());
}

}  // namespace
}  // namespace vexlor::testing
