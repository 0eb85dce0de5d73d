/*
 * Tests MainWindow, the shell between the fifteen setting pages and the link. Receive, Transmit,
 * Open and Save move values between the pages, the store, the parameter file and the terminal. The
 * link's results come back as posted notifications, which the window turns into wait texts, boxes,
 * page changes and one report per operation. FakePage stands in for each page, RecordingMainView
 * records what the window shows, and a pseudo-terminal stands for the terminal. Where the test
 * plays the engine, SetFifoTarget hands the queued tasks to a RecordingWindow instead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include "OxtVersion.h"
#include "app/AppSettings.h"
#include "app/MainWindow.h"
#include "app/PageButtons.h"
#include "app/ShellTexts.h"
#include "link/LinkCodes.h"
#include "link/LinkContext.h"
#include "link/SerialPort.h"
#include "pages/MemoryControls.h"
#include "params/ParameterFile.h"
#include "platform/Messages.h"
#include "platform/ProfileDocument.h"
#include "support/EventLoop.h"
#include "support/PtyPair.h"
#include "support/RecordingViews.h"
#include "support/RecordingWindow.h"

namespace oxt {
namespace {

using namespace std::chrono_literals;

// A page that counts what the window asks of it and refuses its input on demand.
class FakePage final : public PageBase {
  public:
    // The dialog id comes from the PageRows entry, so a notification or button naming that id
    // finds this page.
    FakePage(PageHost& host, Controls& controls, int dialogId) : PageBase(host, controls), m_id(dialogId) {}
    int DialogId() const override { return m_id; }
    // A single empty template shared by every fake page: it has no controls of its own.
    const PageTemplate& Template() const override {
        static const PageTemplate t{0, {}};
        return t;
    }
    // A refusal shows a box and brings its own page up, as a page pointing at a bad field would;
    // the window then stops at this page.
    bool CheckInput() override {
        ++checks;
        if (!accept) {
            m_host.MessageBox("refused", "OXT Manager", 16);
            m_host.ShowPage(m_id);
        }
        return accept;
    }
    // An empty value writes nothing, so only the pages a test gave a value add to the exported
    // file.
    void SaveToStore() override {
        ++saves;
        if (!value.empty()) {
            Store().Set(valueId, value);
        }
    }
    // Each page asks for its own valueId, so a Receive asks for fifteen ids, one per page.
    void AddReadIds(ReadLists& lists) override {
        ++adds;
        lists.ids.push_back(std::to_string(valueId));
    }
    // loaded keeps what the store held for valueId after a read or an Open; tests point a page at
    // id 33 to see the file's value arrive.
    void LoadFromStore() override {
        ++loads;
        loaded = Store().Get(valueId);
    }

    // accept decides CheckInput, valueId and value decide what the page stores, and the counters
    // show how often the window called each hook.
    bool accept = true;
    int valueId = 33;
    std::string value;
    std::string loaded;
    int checks = 0, saves = 0, adds = 0, loads = 0;

  private:
    int m_id;
};

// The watchdog and link timer are cut to 200 ms so the overtime tests end quickly; closeSettle is
// zero so closing the port does not wait.
Timing ShortTiming() {
    Timing t;
    t.responseWatchdog = 200ms;
    t.linkTimer = 200ms;
    t.closeSettle = 0ms;
    return t;
}

// The window with fifteen fake pages; the link's notifications are delivered by the test, and a
// pseudo-terminal stands where the terminal would be.
class MainWindowTest : public testing::Test {
  protected:
    // The program and log folders are the temporary dir, so the parameter file, the AT log and any
    // scripts land there. SetPages comes before OnInitDialog, which sets the captions and shows
    // page 0. valueId 100 plus the row index gives each page an id of its own.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(pty.Valid());
        context.SetProgramFolder(dir.path().toStdString());
        context.SetLogFolder(dir.path().toStdString());
        context.SetPortName(pty.SlavePath());
        context.SetSoftwarePassword("1234");
        window = std::make_unique<MainWindow>(context, view);
        std::vector<PageBase*> list;
        for (const PageRow& row : PageRows()) {
            controls.push_back(std::make_unique<MemoryControls>(empty));
            pages.push_back(std::make_unique<FakePage>(*window, *controls.back(), row.dialogId));
            pages.back()->valueId = 100 + row.index;
            list.push_back(pages.back().get());
        }
        window->SetPages(list);
        window->OnInitDialog();
    }

    // Shutdown runs after every test, including tests that leave an operation or a timer running.
    void TearDown() override { window->Shutdown(); }

    // Delivers a notification as the link posts it, and whatever the handler posted in turn.
    void Deliver(uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0) {
        Deliver(Message{msg, wParam, lParam, {}});
    }
    // sendPostedEvents runs twice: the first round runs the handler and the second runs what the
    // handler posted in turn.
    void Deliver(Message m) {
        window->Post(std::move(m));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
    }
    // A refused parameter or AT write as the engine reports it.
    void DeliverRefused(uintptr_t kind, intptr_t position, RefusedWrite write) {
        Deliver(Message::With(WM_WRITE_PARA_ERR_NOTIFY, std::move(write), kind, position));
    }

    std::string Path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }

    // A write running in the window, as a page's command starts it, its task held back from the
    // engine: the test's notifications stand in for the terminal's answers.
    void RunningWrite() {
        // The task goes to heldTasks, so no real engine answers. The parameter file is saved
        // beforehand, as a page's command would prepare it.
        context.SetFifoTarget(&heldTasks);
        ProfileDocument file;
        file.WriteString("PARA", "33", "\"01\"");
        ASSERT_TRUE(file.Save(context.ParameterFilePath()));
        window->StartWriteTask();
        ASSERT_TRUE(window->OperationRunning());
    }
    // The Passwords page's change running, its task held back from the engine likewise.
    void RunningPasswordChange() {
        context.SetFifoTarget(&heldTasks);
        // The port is opened first because the password task runs on an open port; later
        // notifications decide when it closes.
        ASSERT_TRUE(window->OpenPort());
        window->SubmitTask(TASK_MODIFY_PASSWORD);
        ASSERT_TRUE(window->OperationRunning());
    }

    QTemporaryDir dir;
    test::PtyPair pty;
    LinkContext context{ShortTiming()};
    test::RecordingMainView view;
    PageTemplate empty{0, {}};
    std::vector<std::unique_ptr<MemoryControls>> controls;
    std::vector<std::unique_ptr<FakePage>> pages;
    test::RecordingWindow heldTasks;
    std::unique_ptr<MainWindow> window;
};

// The title joins the fixed name and OXT_VERSION. Only page 0 has been shown and highlighted, and
// the controls start unlocked.
TEST_F(MainWindowTest, OpensWithTitleCaptionsAndTheStatusPage) {
    EXPECT_EQ(view.windowTitle, "OXT Manager  V" OXT_VERSION);
    EXPECT_EQ(view.pageCaptions[0], "Status");
    EXPECT_EQ(view.pageCaptions[8], "Rectricted ID/Caller ID/CID");
    EXPECT_EQ(view.shownPages, std::vector<int>{0});
    EXPECT_EQ(view.pageTitle, "Status");
    EXPECT_TRUE(view.highlighted[0]);
    EXPECT_FALSE(window->ControlsLocked());
}

// OnInitDialog runs again after each language change because the captions are set there. The
// action ids are found among the recorded captions and their text checked.
TEST_F(MainWindowTest, CaptionsFollowTheLanguage) {
    struct Case {
        int language;
        size_t page;
        const char* caption;
        int action;
        const char* actionCaption;
    };
    const Case cases[] = {
        {kPortuguese, 9, "Código de segurança", 1020, "Salvar"},
        {kSpanish, 6, "CSO", 1020, "Guardar"},
        {kSpanish, 7, "Llamada em espera y Desvíos", 1023, "Recibir"},
        {kEnglish, 10, "Polarity Inversion/Impedance", 1022, "Transmit"},
    };
    for (const Case& c : cases) {
        context.SetLanguage(c.language);
        view.actionCaptions.clear();
        window->OnInitDialog();
        EXPECT_EQ(view.pageCaptions[c.page], c.caption);
        bool found = false;
        for (const auto& [id, text] : view.actionCaptions) {
            if (id == c.action) {
                EXPECT_EQ(text, c.actionCaption);
                found = true;
            }
        }
        EXPECT_TRUE(found) << c.actionCaption;
    }
}

// A page can come up from a button or from WM_SHOW_PAGE_NOTIFY with a dialog id; 133 brings index
// 2 up. Either way the highlight moves with it, and an id no page has falls back to index 0. A
// button id that names no page shows nothing.
TEST_F(MainWindowTest, TheHighlightFollowsThePageOnScreen) {
    window->OnPageButton(1375);  // Security Code
    EXPECT_EQ(view.shownPages.back(), 9);
    EXPECT_EQ(view.pageTitle, "Security Code");
    EXPECT_TRUE(view.highlighted[9]);
    EXPECT_FALSE(view.highlighted[0]);

    Deliver(WM_SHOW_PAGE_NOTIFY, 133);
    EXPECT_EQ(view.shownPages.back(), 2);
    EXPECT_EQ(view.pageTitle, "Forbids(Outgoing calls)");
    EXPECT_TRUE(view.highlighted[2]) << "a page brought up by a notification takes the highlight";
    EXPECT_FALSE(view.highlighted[9]);
    EXPECT_EQ(window->HighlightedIndex(), 2);

    Deliver(WM_SHOW_PAGE_NOTIFY, 4242);
    EXPECT_EQ(view.shownPages.back(), 0) << "an unknown dialog id shows the first page";
    EXPECT_TRUE(view.highlighted[0]);
    EXPECT_FALSE(view.highlighted[2]);

    const size_t shown = view.shownPages.size();
    window->OnPageButton(1022);
    EXPECT_EQ(view.shownPages.size(), shown) << "not a page button";
}

// OnReceive locks the controls and shows the generic wait text. Progress kind 3 counts parameters
// and sets the bar against fifteen ids, and kind 4 counts AT commands. Any other kind shows a box
// with the raw wParam and lParam.
TEST_F(MainWindowTest, ReadProgressTextsAreQuietAndCountAgainstTheTotal) {
    window->OnReceive();
    ASSERT_TRUE(window->ControlsLocked());
    EXPECT_TRUE(view.waitShown);
    EXPECT_EQ(view.waitText, "Please wait!");

    Deliver(WM_READ_PARA_PROGRESS_NOTIFY, 3, 7);
    EXPECT_EQ(view.waitText, "Reading parameter 7 ...");
    EXPECT_EQ(view.progressValue, 7);
    EXPECT_EQ(view.progressTotal, 15) << "one id per page";
    Deliver(WM_READ_PARA_PROGRESS_NOTIFY, 4, 2);
    EXPECT_EQ(view.waitText, "Reading AT command 2 ...");
    EXPECT_TRUE(view.boxes.empty());
    Deliver(WM_READ_PARA_PROGRESS_NOTIFY, 9, 5);
    EXPECT_EQ(view.LastBox(), "wParam = 9, lParam = 5");
}

// OnReceive opens the port and asks each page once for its ids. The success notification makes the
// window import the parameter file into the store and reload every page. Pages 0 and 2 both point
// at id 33, and page 2 shows the file's value without its quotes. Afterwards the store is marked
// loaded, the controls unlock and the port is closed.
TEST_F(MainWindowTest, ReceiveAsksEveryPageForItsIdsAndReloadsThemAll) {
    window->OnReceive();
    EXPECT_TRUE(window->PortInUse());
    EXPECT_TRUE(context.Port().IsOpen());
    for (const auto& page : pages) {
        EXPECT_EQ(page->adds, 1);
    }
    ASSERT_EQ(context.ReadRequest().ids.size(), 15u);

    // What the link recorded, then its success.
    ProfileDocument file;
    file.WriteString("PARA", "33", "\"01\"");
    ASSERT_TRUE(file.Save(context.ParameterFilePath()));
    pages[0]->valueId = 33;
    pages[2]->valueId = 33;
    Deliver(WM_READ_PARA_SUCCESS_NOTIFY, 4, 0);

    // The engine, really started on the pseudo-terminal, may still post its first progress after the
    // success this test delivers in its place.
    EXPECT_TRUE(view.SawWaitText("Read parameter success!"));
    EXPECT_TRUE(view.boxes.empty());
    for (const auto& page : pages) {
        EXPECT_EQ(page->loads, 1);
    }
    EXPECT_EQ(pages[2]->loaded, "01");
    EXPECT_TRUE(window->Store().loaded);
    EXPECT_FALSE(window->ControlsLocked());
    EXPECT_FALSE(view.waitShown);
    EXPECT_FALSE(window->PortInUse());
    EXPECT_FALSE(context.Port().IsOpen());
}

// Id 3001 holds a value with an inner double quote. The window names that id in a box and reports
// TerminalRefused, and no page reloads because the read does not count as a success.
TEST_F(MainWindowTest, AReadValueThatCouldNotBeSentBackIsReportedNotSilentlyDropped) {
    window->OnReceive();
    ProfileDocument file;
    file.WriteString("PARA", "33", "\"01\"");
    file.WriteString("PARA", "3001", "\"12\"34\"");
    ASSERT_TRUE(file.Save(context.ParameterFilePath()));
    Deliver(WM_READ_PARA_SUCCESS_NOTIFY, 4, 0);

    ASSERT_FALSE(view.boxes.empty());
    EXPECT_NE(view.boxes.back().text.find("3001"), std::string::npos) << view.boxes.back().text;
    ASSERT_EQ(view.reports.size(), 1u);
    EXPECT_EQ(view.reports[0].outcome, Outcome::TerminalRefused) << "pages not reloaded: no success";
    for (const auto& page : pages) {
        EXPECT_EQ(page->loads, 0);
    }
    EXPECT_FALSE(window->ControlsLocked());
    EXPECT_FALSE(context.Port().IsOpen());
}

// RefreshSinglePage hands the caller's lists straight to the read request, asks no page for ids
// and leaves the controls unlocked. On success it reloads page 0 alone; the next full Receive
// reloads all the pages again.
TEST_F(MainWindowTest, SinglePageRefreshReloadsOnlyTheFirstPageOnce) {
    context.SetFifoTarget(&heldTasks);  // the test plays the engine
    ReadLists lists;
    lists.ids = {"18002"};
    window->RefreshSinglePage(lists);
    EXPECT_FALSE(window->ControlsLocked()) << "the controls stay unlocked";
    EXPECT_EQ(context.ReadRequest().ids, std::vector<std::string>{"18002"}) << "the lists are the page's";
    for (const auto& page : pages) {
        EXPECT_EQ(page->adds, 0);
    }
    ProfileDocument file;
    file.WriteString("PARA", "18002", "\"75\"");
    ASSERT_TRUE(file.Save(context.ParameterFilePath()));
    Deliver(WM_READ_PARA_SUCCESS_NOTIFY, 4, 0);
    EXPECT_EQ(pages[0]->loads, 1);
    EXPECT_EQ(pages[1]->loads, 0);

    // The next Receive reloads every page again.
    window->OnReceive();
    ASSERT_TRUE(file.Save(context.ParameterFilePath()));
    Deliver(WM_READ_PARA_SUCCESS_NOTIFY, 4, 0);
    EXPECT_EQ(pages[1]->loads, 1);
}

// Kind 3 names a parameter through the catalogue, and a parameter on a known page (3005 and 33
// here) brings index 2 up. Kind 4 names an AT query by its index into atQueries, with the query's
// label when the index is listed and the bare index when it is not. Any other kind shows the raw
// numbers. In every case the values read before the error still reach the pages.
TEST_F(MainWindowTest, ReadErrorsNameWhatFailedAndStillImportWhatWasRead) {
    context.SetFifoTarget(&heldTasks);  // the test plays the engine
    struct Case {
        int language;
        uintptr_t kind;
        intptr_t item;
        std::string text;
        int page;  // index brought up, -1 none
    };
    const Case cases[] = {
        {kEnglish, 3, 3005, "Error:Fail to read Please input a number in the position 0815!", 2},
        {kPortuguese, 3, 33, "Erro:Falha ao lido Bloqueio Local!", 2},
        {kSpanish, 3, 1504, "Error:Error al leer Parámetro = 1504!", -1},
        {kEnglish, 4, 1, "Error:Fail to read Forward When Busy query!", -1},
        {kEnglish, 4, 7, "Error:Fail to read AtcmdId = 7!", -1},
        {kEnglish, 9, 12, "unknown ErrNotify WM_READ_PARA_ERR_NOTIFY [9, 12]", -1},
    };
    for (const Case& c : cases) {
        context.SetLanguage(c.language);
        view.boxes.clear();
        window->OnReceive();
        // The queries are set after OnReceive, which fills the read request itself.
        context.ReadRequest().atQueries = {{"AT+CCFC", "=0,2", "Forward Unconditional query"},
                                           {"AT+CCFC", "=1,2", "Forward When Busy query"}};
        pages[0]->valueId = 33;
        ProfileDocument file;
        file.WriteString("PARA", "33", "\"01\"");
        ASSERT_TRUE(file.Save(context.ParameterFilePath()));
        const size_t shown = view.shownPages.size();
        Deliver(WM_READ_PARA_ERR_NOTIFY, c.kind, c.item);

        ASSERT_EQ(view.boxes.size(), 1u) << c.text;
        EXPECT_EQ(view.boxes[0].text, c.text);
        EXPECT_EQ(view.boxes[0].type, 16);
        if (c.page >= 0) {
            ASSERT_GT(view.shownPages.size(), shown) << c.text;
            EXPECT_EQ(view.shownPages.back(), c.page) << c.text;
        } else {
            EXPECT_EQ(view.shownPages.size(), shown) << c.text;
        }
        EXPECT_EQ(pages[0]->loaded, "01") << "values read before the error reach the pages";
        EXPECT_FALSE(window->ControlsLocked());
        EXPECT_FALSE(view.waitShown);
        EXPECT_FALSE(context.Port().IsOpen());
        EXPECT_FALSE(window->PortInUse());
    }
}

// Each write-error kind has its own sentence in each language. Kind 4 also takes a label from the
// refused command's text: AT+CCFC=1,3 becomes Forward When Busy, AT+CCLK the date and time, and an
// unknown command leaves the label empty.
TEST_F(MainWindowTest, WriteErrorsInEachLanguage) {
    struct Case {
        int language;
        uintptr_t kind;
        intptr_t item;
        std::string refusedCommand;
        std::string text;
    };
    const Case cases[] = {
        {kEnglish, 1, 0, "", "Error: Password invalid!"},
        {kSpanish, 1, 0, "", "Error: La contraseña no es válido!"},
        {kPortuguese, 2, 0, "", "Falha ao apagar configurações!"},
        {kEnglish, 4, 2, "AT+CCFC=1,3,\"555\",129",
         "Error: Fail to write AT command [2].Error Forward When Busy 0497!"},
        {kSpanish, 4, 1, "AT+CCLK=\"13/06/05,14:30:00\"",
         "Error: Error al escribir el comando AT [1].Error Ajustar la fecha y hora 0801&0802!"},
        {kEnglish, 4, 3, "AT+WPAR=9999", "Error: Fail to write AT command [3].Error !"},
        {kEnglish, 5, 0, "", "Fail to save parameter!"},
        {kPortuguese, 6, 0, "", "Falha ao escrever configurações!"},
        {kSpanish, 7, 0, "", "Error al guardar el comando AT!"},
    };
    for (const Case& c : cases) {
        context.SetLanguage(c.language);
        // A write that ended in an earlier case is started again, so each case begins with one
        // running.
        if (!window->OperationRunning()) {
            RunningWrite();
        }
        view.boxes.clear();
        context.SetLastCommand("AT+WPAR=9995");  // what went out after the refused write
        if (c.kind == 4) {
            DeliverRefused(c.kind, c.item, {"AT+CCFC1", c.refusedCommand});
        } else {
            Deliver(WM_WRITE_PARA_ERR_NOTIFY, c.kind, c.item);
        }
        ASSERT_EQ(view.boxes.size(), 1u) << c.text;
        EXPECT_EQ(view.boxes[0].text, c.text);
        EXPECT_EQ(view.boxes[0].type, 16);
        // A refused password, quit or store ends the write; after anything else the closing commands
        // still run, and the window stays locked until their end.
        const bool ends = c.kind == 1 || c.kind == 6 || c.kind == 7;
        EXPECT_EQ(view.controlsEnabled, ends) << c.text;
        EXPECT_EQ(window->OperationRunning(), !ends) << c.text;
        if (!ends) {
            Deliver(WM_WRITE_PARA_SUCCESS_NOTIFY, 7, 0);  // the store's answer ends it, failed
            ASSERT_FALSE(window->OperationRunning());
            EXPECT_EQ(window->LastReport().outcome, Outcome::TerminalRefused) << c.text;
            EXPECT_EQ(window->LastReport().text, c.text);
        }
    }
}

// Kind 3 with the refused id in the payload gives the catalogue's text with the position, and
// brings that id's page up. Some ids have a sentence of their own without the position: 32, 1504,
// and 16548, 16549 and 16553 on page 9. The unknown 7777 falls back to "Parameter = 7777" and
// shows no page. Button 1377 moves the display first so that any page change can be seen.
TEST_F(MainWindowTest, RefusedParameterIsNamedThroughTheCatalogueAndItsPageComesUp) {
    struct Case {
        int language;
        intptr_t position;
        std::string id;
        std::string text;
        int page;
    };
    const Case cases[] = {
        {kEnglish, 5, "3005",
         "Error: Fail to write parameter [5].Error Please input a number in the position 0815!", 2},
        {kPortuguese, 1, "33", "Erro: Falha ao escrever parâmetro [1].Erro Bloqueio Local!", 2},
        {kEnglish, 1, "32", "Error: General Password invalid!", 1},
        {kSpanish, 3, "1504", "Error: El volumen de transmisión debe ser entre 00 y 15!", -1},
        {kEnglish, 3, "16548", "Error: Fail to change PIN Code, check if Old PIN Code is correct!", 9},
        {kPortuguese, 2, "16549",
         "Erro: Falha ao ativar a solicitação do código PIN na iniciação, verifique se o código PIN está "
         "correto!",
         9},
        {kSpanish, 4, "16553", "Error:El código PIN no es válido!", 9},
        {kEnglish, 2, "7777", "Error: Fail to write parameter [2].Error Parameter = 7777!", -1},
    };
    RunningWrite();
    for (const Case& c : cases) {
        context.SetLanguage(c.language);
        // The record holds whatever went out since: the window names the item from the payload.
        context.SetLastCommand("AT+WPAR=9995");
        view.boxes.clear();
        window->OnPageButton(1377);  // somewhere else first
        const size_t shown = view.shownPages.size();
        DeliverRefused(3, c.position, {c.id, "AT+WPAR=" + c.id + ",\"1\""});
        ASSERT_EQ(view.boxes.size(), 1u) << c.text;
        EXPECT_EQ(view.boxes[0].text, c.text);
        EXPECT_EQ(view.boxes[0].title, "OXT Manager");
        EXPECT_EQ(view.boxes[0].type, 16);
        if (c.page >= 0) {
            ASSERT_GT(view.shownPages.size(), shown) << c.text;
            EXPECT_EQ(view.shownPages.back(), c.page) << c.text;
        } else {
            EXPECT_EQ(view.shownPages.size(), shown) << c.text;
        }
    }
}

// Each progress stage and success stage sets its own wait text in the current language, and none
// of them shows a box. Progress stage 7 has no text and leaves the previous one in place.
TEST_F(MainWindowTest, WriteProgressAndSuccessTexts) {
    struct Case {
        uint32_t msg;
        uintptr_t stage;
        intptr_t number;
        int language;
        const char* text;
    };
    const Case cases[] = {
        {WM_WRITE_PARA_PROGRESS_NOTIFY, 2, 0, kSpanish, "Eliminación de los parámetros ..."},
        {WM_WRITE_PARA_PROGRESS_NOTIFY, 3, 4, kEnglish, "Sending parameter 4 ..."},
        {WM_WRITE_PARA_PROGRESS_NOTIFY, 4, 1, kPortuguese, "Enviando comando AT 1 ..."},
        {WM_WRITE_PARA_PROGRESS_NOTIFY, 5, 0, kEnglish, "Saving parameter setting ..."},
        {WM_WRITE_PARA_SUCCESS_NOTIFY, 5, 0, kSpanish, "Guardado con éxito!"},
        {WM_WRITE_PARA_SUCCESS_NOTIFY, 6, 0, kPortuguese, "Escrito com sucesso! "},
        {WM_WRITE_PARA_SUCCESS_NOTIFY, 7, 0, kEnglish, "Save AT command success!"},
    };
    RunningWrite();
    for (const Case& c : cases) {
        context.SetLanguage(c.language);
        Deliver(c.msg, c.stage, c.number);
        EXPECT_EQ(view.waitText, c.text);
    }
    EXPECT_TRUE(view.boxes.empty()) << "progress and success are quiet";
    const std::string before = view.waitText;
    Deliver(WM_WRITE_PARA_PROGRESS_NOTIFY, 7, 0);
    EXPECT_EQ(view.waitText, before) << "stage 7 changes nothing";
}

// Success stage 6 does not end the write. Stage 7 unlocks the controls, hides the wait window and
// clears the store's loaded flag.
TEST_F(MainWindowTest, CompletedWriteReleasesTheWindow) {
    window->Store().loaded = true;
    RunningWrite();
    EXPECT_FALSE(view.controlsEnabled);
    EXPECT_TRUE(view.waitShown);
    Deliver(WM_WRITE_PARA_SUCCESS_NOTIFY, 6, 0);
    EXPECT_FALSE(view.controlsEnabled) << "not yet complete";
    Deliver(WM_WRITE_PARA_SUCCESS_NOTIFY, 7, 0);
    EXPECT_TRUE(view.controlsEnabled);
    EXPECT_FALSE(view.waitShown);
    EXPECT_FALSE(window->Store().loaded);
}

// Success step 2 stores the new password and shows a box, but the port stays open for step 3. In
// the error table, steps 1 and 3 close the port, while step 2 leaves it open for the quit that
// follows. The unknown step 8 puts the general error into the wait text with no box. Every box in
// the table is type 128.
TEST_F(MainWindowTest, PasswordChangeOutcomeClosesThePortOnlyWhenTheTaskHasEnded) {
    RunningPasswordChange();
    context.SetNewPasswords("5678", "5678");
    Deliver(WM_MODIFY_PASSWORD_SUCCESS_NOTIFY, 2, 0);
    EXPECT_EQ(view.LastBox(), "Successfully changed password!");
    EXPECT_EQ(view.boxes.back().type, MB_ICONINFORMATION);
    EXPECT_EQ(context.SoftwarePassword(), "5678");
    EXPECT_TRUE(context.Port().IsOpen()) << "quit write mode is still to be answered";
    Deliver(WM_MODIFY_PASSWORD_SUCCESS_NOTIFY, 3, 0);
    EXPECT_FALSE(context.Port().IsOpen());

    struct Case {
        uintptr_t step;
        const char* text;
        bool box;
        bool closes;
    };
    const Case cases[] = {
        {1, "Password invalid!", true, true},
        {2, "Error on modifying user password!", true, false},
        {3, "Error on quitting write mode!", true, true},
        {8, "Error on modifying user password!", false, true},
    };
    for (const Case& c : cases) {
        // Only a change that has ended is restarted; after step 2 the same change goes on into the
        // next case.
        if (!window->OperationRunning()) {
            RunningPasswordChange();
        }
        view.boxes.clear();
        Deliver(WM_MODIFY_PASSWORD_ERR_NOTIFY, c.step, 0);
        if (c.box) {
            ASSERT_EQ(view.boxes.size(), 1u);
            EXPECT_EQ(view.boxes[0].text, c.text);
            EXPECT_EQ(view.boxes[0].type, 128);
        } else {
            EXPECT_TRUE(view.boxes.empty());
            EXPECT_EQ(view.waitText, c.text);
        }
        EXPECT_EQ(context.Port().IsOpen(), !c.closes) << c.step;
    }
}

// With no answer after the task begins, the 200 ms watchdog fires. It shows the overtime box,
// unlocks the window, closes the port and sets the ready event, so the queue can hand over the
// next task.
TEST_F(MainWindowTest, WatchdogAbandonsASilentTaskWithOvertime) {
    window->OnReceive();
    Deliver(WM_TASK_BEGIN_NOTIFY);
    ASSERT_TRUE(window->WatchdogRunning());
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return !view.boxes.empty(); }));
    EXPECT_EQ(view.LastBox(), "Error:Overtime!");
    EXPECT_EQ(view.boxes.back().type, 16);
    EXPECT_FALSE(window->WatchdogRunning());
    EXPECT_FALSE(window->ControlsLocked());
    EXPECT_FALSE(view.waitShown);
    EXPECT_FALSE(context.Port().IsOpen());
    EXPECT_TRUE(context.ReadyEvent().IsSet()) << "the queue may hand over the next task";
}

// No operation is running, so a task begin that arrives has nothing to watch.
TEST_F(MainWindowTest, ABeginOfATaskGivenUpStartsNoWatchdog) {
    Deliver(WM_TASK_BEGIN_NOTIFY);
    EXPECT_FALSE(window->WatchdogRunning()) << "no operation waits on the terminal";
}

// Task begin clears the pending-write flag and starts the watchdog, and task end stops it. The
// link timer follows only its own start and stop notifications.
TEST_F(MainWindowTest, TaskEndStopsTheWatchdogAndBeginClearsThePendingWrite) {
    window->OnReceive();
    context.SetPendingWrite(true);
    Deliver(WM_TASK_BEGIN_NOTIFY);
    EXPECT_FALSE(context.PendingWrite());
    EXPECT_TRUE(window->WatchdogRunning());
    Deliver(WM_TASK_END_NOTIFY);
    EXPECT_FALSE(window->WatchdogRunning());

    Deliver(WM_START_LINK_TIMER_NOTIFY);
    EXPECT_TRUE(window->LinkTimerRunning());
    Deliver(WM_STOP_LINK_TIMER_NOTIFY);
    EXPECT_FALSE(window->LinkTimerRunning());
}

// wParam 1 starts silently, while 0 shows a type 32 box. A worker's box request is shown with its
// own text, title and type, and one round of posted events is enough for it.
TEST_F(MainWindowTest, BoxesAskedForByWorkersAndAbnormalStartNotices) {
    Deliver(WM_START_SEND_ATCOMMAND_NOTIFY, 1);
    EXPECT_TRUE(view.boxes.empty());
    Deliver(WM_START_SEND_ATCOMMAND_NOTIFY, 0);
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].text, "OnStartSendAtcommandNotify gain abnormal data");
    EXPECT_EQ(view.boxes[0].title, "Tamvorel Manager");
    EXPECT_EQ(view.boxes[0].type, 32);

    window->Post(Message::With(WM_SHOW_MESSAGE_BOX_NOTIFY, MessageBoxRequest{"from a worker", "T", 16}));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(view.boxes.size(), 2u);
    EXPECT_EQ(view.boxes[1].text, "from a worker");
    EXPECT_EQ(view.boxes[1].title, "T");
}

// Pages are asked in order. The first refusal stops the transmit before any page saves, so no
// parameter file is written and the controls stay unlocked.
TEST_F(MainWindowTest, TransmitStopsAtTheFirstPageThatRefuses) {
    pages[4]->accept = false;
    window->OnTransmit();
    EXPECT_EQ(view.LastBox(), "refused");
    EXPECT_EQ(view.shownPages.back(), 4);
    EXPECT_EQ(pages[4]->checks, 1);
    EXPECT_EQ(pages[5]->checks, 0) << "pages after the refusing one are not asked";
    for (const auto& page : pages) {
        EXPECT_EQ(page->saves, 0);
    }
    EXPECT_FALSE(window->ControlsLocked());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(context.ParameterFilePath())));
}

// Every page saves into the store, and the store is exported to the parameter file. The window
// then takes the port, sets the pending-write flag for the engine and shows the writing text.
TEST_F(MainWindowTest, TransmitExportsWhatThePagesSavedAndAsksForTheWrite) {
    pages[2]->valueId = 33;
    pages[2]->value = "01";
    window->OnTransmit();
    EXPECT_TRUE(window->ControlsLocked());
    EXPECT_TRUE(window->PortInUse());
    EXPECT_TRUE(context.PendingWrite());
    EXPECT_TRUE(view.waitShown);
    EXPECT_EQ(view.waitText, "Writing parameter ...");
    for (const auto& page : pages) {
        EXPECT_EQ(page->saves, 1);
    }
    ProfileDocument file;
    ASSERT_TRUE(file.Load(context.ParameterFilePath()));
    EXPECT_EQ(file.GetString("PARA", "33"), "01");
}

// With no held password a single dialog asks for one, and the attempts are tried in turn. The
// empty one gives a box and the quoted one the forbidden-character box; "4321" is taken and the
// write goes ahead.
TEST_F(MainWindowTest, TransmitWithoutAHeldPasswordAsksForItFirst) {
    context.SetSoftwarePassword("");
    view.passwordAttempts = {"", "12\"34", "4321"};
    window->OnTransmit();
    EXPECT_EQ(view.passwordDialogs, 1);
    ASSERT_EQ(view.boxes.size(), 2u);
    EXPECT_EQ(view.boxes[0].text, "You must input the passw!");
    EXPECT_EQ(view.boxes[1].text,
              "Error: A password must not hold a line break, a NUL character or a double quote!");
    EXPECT_EQ(view.boxes[0].title, "OXT Manager");
    EXPECT_EQ(context.SoftwarePassword(), "4321");
    EXPECT_TRUE(window->ControlsLocked());
}

TEST_F(MainWindowTest, CancelledPasswordDialogLeavesTheTerminalUntouched) {
    // The view has no password to give, so nothing is locked or pending, and 100 ms later nothing
    // has reached the pty.
    context.SetSoftwarePassword("");
    window->OnTransmit();
    EXPECT_EQ(view.passwordDialogs, 1);
    EXPECT_FALSE(context.PendingWrite());
    EXPECT_FALSE(window->ControlsLocked());
    EXPECT_FALSE(view.waitShown);
    EXPECT_EQ(context.SoftwarePassword(), "");
    test::ProcessEventsFor(100ms);
    EXPECT_EQ(pty.SlaveInputQueued(), 0);
}

TEST_F(MainWindowTest, TransmitWhoseParameterFileCannotBeDeletedStops) {
    // A folder in the parameter file's place cannot be deleted as a file.
    const QString path = QString::fromStdString(context.ParameterFilePath());
    ASSERT_TRUE(QDir().mkpath(path + "/keep"));
    // The old parameter file is deleted before the export, and when it cannot be, the transmit
    // stops with that box and leaves nothing locked or pending.
    window->OnTransmit();
    EXPECT_EQ(view.LastBox(), "Unable to delete temp script file, operation terminated!");
    EXPECT_FALSE(window->ControlsLocked());
    EXPECT_FALSE(context.PendingWrite());
}

// The box keeps its first sentence and adds the serial layer's reason in the current language; the
// Spanish form has two spaces after the colon. No page was asked for ids or input, because the
// port is opened before either.
TEST_F(MainWindowTest, ReceiveOnAPortThatCannotOpen) {
    context.SetPortName("/dev/oxt-no-such-port");
    window->OnReceive();
    // The design's sentence, then why, as the serial layer found it.
    EXPECT_EQ(
        view.LastBox(),
        "can`t open port : /dev/oxt-no-such-port !\nThe serial port /dev/oxt-no-such-port does not exist.");
    context.SetLanguage(kSpanish);
    window->OnTransmit();
    EXPECT_EQ(view.LastBox(),
              "can`t open port :  /dev/oxt-no-such-port !\nEl puerto serie /dev/oxt-no-such-port "
              "no existe (desconectado o nombre erróneo).");
    EXPECT_EQ(window->LastReport().text, view.LastBox());
    EXPECT_FALSE(window->ControlsLocked());
    for (const auto& page : pages) {
        EXPECT_EQ(page->adds, 0);
        EXPECT_EQ(page->checks, 0);
    }
}

// Save proposes the port's file name with today's date, opens in the program folder and asks
// before overwriting. The controls stay locked until the posted export message runs, and the
// script is written with mode 0600. The Spanish Open asks for an existing file and reloads page 2
// from it.
TEST_F(MainWindowTest, SaveAndOpenRoundTripAScriptFile) {
    pages[2]->valueId = 33;
    pages[2]->value = "01";
    view.nextPath = Path("mine.txt");
    window->OnSave();
    ASSERT_EQ(view.fileDialogs.size(), 1u);
    EXPECT_EQ(view.fileDialogs[0].title, "Save config file:");
    const QString proposed = QFileInfo(QString::fromStdString(pty.SlavePath())).fileName() + "-" +
                             QDate::currentDate().toString(Qt::ISODate) + ".txt";
    EXPECT_EQ(view.fileDialogs[0].defaultName, proposed.toStdString()) << "the port's name and the day";
    EXPECT_EQ(view.fileDialogs[0].initialFolder, context.ProgramFolder());
    EXPECT_TRUE(view.fileDialogs[0].confirmOverwrite);
    EXPECT_TRUE(window->ControlsLocked()) << "locked until the export message is handled";
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(window->ControlsLocked());
    EXPECT_EQ(view.waitText, "Successfully exported to script file [mine.txt]!");
    struct stat st {};
    ASSERT_EQ(::stat(Path("mine.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "script files are readable by their owner only";

    pages[2]->loaded.clear();
    context.SetLanguage(kSpanish);
    view.nextPath = Path("mine.txt");
    window->OnOpen();
    EXPECT_EQ(view.fileDialogs[1].title, "Abrir la configuración del archivo:");
    EXPECT_TRUE(view.fileDialogs[1].mustExist);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(pages[2]->loaded, "01");
    EXPECT_EQ(view.waitText, "Successfully imported from script file [mine.txt]!");
    EXPECT_FALSE(window->ControlsLocked());
    EXPECT_TRUE(view.boxes.empty());
}

// The next dialog opens in the folder of the last successful Open or Save.
// KeepScriptFolderInSettings stores that folder for the next run. A failed Save keeps the earlier
// folder, a window without the keep call leaves the setting alone, and a kept folder that no
// longer exists falls back to the program folder.
TEST_F(MainWindowTest, TheDialogsOpenWhereTheLastScriptWasOpenedOrSavedInThisRunAndTheNext) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    ASSERT_TRUE(QDir(dir.path()).mkpath("saves"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("opens"));
    ProfileDocument script;
    script.WriteString("PARA", "33", "\"01\"");
    ASSERT_TRUE(script.Save(Path("opens/in.txt")));
    // Each returns the folder its dialog opened in.
    const auto save = [&](MainWindow& w, test::RecordingMainView& v, std::optional<std::string> path) {
        v.nextPath = std::move(path);
        w.OnSave();
        QCoreApplication::sendPostedEvents();
        return v.fileDialogs.back().initialFolder;
    };
    const auto open = [&](const std::string& path) {
        view.nextPath = path;
        window->OnOpen();
        QCoreApplication::sendPostedEvents();
        return view.fileDialogs.back().initialFolder;
    };
    // Another run of the program's window (keep) or oxtctl's (not).
    const auto nextRun = [&](bool keep, std::optional<std::string> path) {
        LinkContext next(ShortTiming());
        next.SetProgramFolder(dir.path().toStdString());
        test::RecordingMainView nextView;
        MainWindow nextWindow(next, nextView);
        if (keep) {
            nextWindow.KeepScriptFolderInSettings();
        }
        const std::string folder = save(nextWindow, nextView, std::move(path));
        nextWindow.Shutdown();
        return folder;
    };

    // The keep call comes before the first Save, so that Save's folder is already written to the
    // settings.
    window->KeepScriptFolderInSettings();
    EXPECT_EQ(save(*window, view, Path("saves/a.txt")), context.ProgramFolder()) << "nothing kept yet";
    EXPECT_EQ(open(Path("opens/in.txt")), Path("saves")) << "after a Save";
    EXPECT_EQ(save(*window, view, Path("missing/x.txt")), Path("opens")) << "after an Open";
    EXPECT_EQ(open(Path("opens/in.txt")), Path("opens")) << "a failed Save changes nothing";

    EXPECT_EQ(nextRun(true, std::nullopt), Path("opens"));
    nextRun(false, Path("saves/b.txt"));
    EXPECT_EQ(AppSettings::Load().scriptFolder, Path("opens")) << "oxtctl's saves leave the setting alone";
    ASSERT_TRUE(QDir(QString::fromStdString(Path("opens"))).removeRecursively());
    EXPECT_EQ(nextRun(true, std::nullopt), context.ProgramFolder()) << "a folder that is gone";
}

// Open refuses the AT log, and Save refuses both the parameter file and the log. Each refusal
// comes before the discard question, with its own box and report, and leaves the file byte for
// byte as it was. The dialogs also hide the files they refuse. Opening the parameter file itself
// is allowed and only loads the pages.
TEST_F(MainWindowTest, TheProgramsOwnFilesAreNotSavedOverAndTheLogIsNotOpened) {
    ProfileDocument parameters;
    parameters.WriteString("PARA", "33", "\"07\"");
    ASSERT_TRUE(parameters.Save(context.ParameterFilePath()));
    context.LogNote("entry");
    const std::string parameterFile = FileNamePart(context.ParameterFilePath());
    const std::string atLog = FileNamePart(context.AtLogPath());
    struct Case {
        int language;
        std::function<void()> act;
        std::string path;
        std::string box;
    };
    const Case cases[] = {
        {kEnglish, [this] { window->OnOpen(); }, context.AtLogPath(),
         "The file [" + atLog +
             "] is the program's own parameter file or AT log, not a config file: choose another file!"},
        {kPortuguese, [this] { window->OnSave(); }, context.ParameterFilePath(),
         "O arquivo [" + parameterFile +
             "] é o arquivo de parâmetros ou o registro AT do próprio programa, não um arquivo de "
             "configurações: escolha outro arquivo!"},
        {kSpanish, [this] { window->OnSave(); }, context.AtLogPath(),
         "El archivo [" + atLog +
             "] es el archivo de parámetros o el registro AT del propio programa, no un archivo de "
             "configuración: elija otro archivo!"},
    };
    for (const Case& c : cases) {
        const QByteArray before = [&] {
            QFile f(QString::fromStdString(c.path));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        context.SetLanguage(c.language);
        // The edit mark is set first, so a refusal that came after the discard question would show
        // up in view.questions.
        window->OnPageEdited();
        view.nextPath = c.path;
        c.act();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(view.LastBox(), c.box);
        EXPECT_EQ(view.boxes.back().type, 16);
        EXPECT_EQ(window->LastReport().outcome, Outcome::InputRefused);
        EXPECT_EQ(window->LastReport().text, c.box);
        EXPECT_TRUE(view.questions.empty()) << "refused before the edits are in question";
        EXPECT_FALSE(window->ControlsLocked());
        QFile after(QString::fromStdString(c.path));
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), before) << c.path;
    }
    for (const auto& page : pages) {
        EXPECT_EQ(page->loads, 0);
        EXPECT_EQ(page->saves, 0);
    }
    // The dialogs do not list what they refuse: Open the log, Save both.
    ASSERT_EQ(view.fileDialogs.size(), 3u);
    const auto& opening = view.fileDialogs[0].hides;
    const auto& saving = view.fileDialogs[1].hides;
    ASSERT_TRUE(opening && saving);
    EXPECT_FALSE(opening(context.ParameterFilePath()));
    EXPECT_TRUE(opening(context.AtLogPath()));
    EXPECT_TRUE(saving(context.ParameterFilePath()));
    EXPECT_TRUE(saving(context.AtLogPath()));
    EXPECT_FALSE(opening(Path("config.txt")));
    EXPECT_FALSE(saving(Path("config.txt")));

    // Opening the parameter file a Receive wrote only takes its setting onto the pages.
    view.nextPath = context.ParameterFilePath();
    window->OnOpen();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window->LastReport().operation, Operation::OpenFile);
    EXPECT_EQ(window->LastReport().outcome, Outcome::Done) << window->LastReport().text;
}

TEST_F(MainWindowTest, CancelledFileDialogsChangeNothing) {
    // With nextPath unset the view returns no path, so neither dialog locks the controls or sets a
    // chosen path.
    window->OnOpen();
    window->OnSave();
    EXPECT_FALSE(window->ControlsLocked());
    EXPECT_EQ(view.lockCount, 0);
    EXPECT_TRUE(window->ChosenPath().empty());
}

// The only section in the file is not PARA. The same text appears as a type 16 box and as the wait
// text, and no page reloads.
TEST_F(MainWindowTest, OpeningAFileWithoutSettingsChangesNothing) {
    QFile f(QString::fromStdString(Path("empty.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[OTHER]\r\nx=1\r\n");
    f.close();
    view.nextPath = Path("empty.txt");
    window->OnOpen();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view.LastBox(), "Imported script file don't have setting data!");
    EXPECT_EQ(view.boxes.back().type, 16);
    EXPECT_EQ(view.waitText, "Imported script file don't have setting data!");
    for (const auto& page : pages) {
        EXPECT_EQ(page->loads, 0);
    }
    EXPECT_FALSE(window->ControlsLocked());
}

// The old file is readable by its owner alone, yet Save replaces it, so saving does not depend on
// writing into the existing file.
TEST_F(MainWindowTest, SaveOverAReadOnlyFileReplacesIt) {
    const QString path = QString::fromStdString(Path("locked.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[PARA]\r\n33=\"00\"\r\n");
    f.close();
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    pages[2]->valueId = 33;
    pages[2]->value = "01";
    view.nextPath = path.toStdString();
    window->OnSave();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(view.boxes.empty()) << view.LastBox();
    ProfileDocument file;
    ASSERT_TRUE(file.Load(path.toStdString()));
    EXPECT_EQ(file.GetString("PARA", "33"), "01");
}

TEST_F(MainWindowTest, FailedSaveLeavesThePreviousFileAsItWas) {
    // A name at the file system's limit leaves no room for the temporary file beside it, so the
    // replacement cannot be written, whoever runs the test.
    const QString path = QString::fromStdString(Path(std::string(250, 'c')));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[PARA]\r\n33=\"00\"\r\n");
    f.close();
    pages[2]->valueId = 33;
    pages[2]->value = "01";
    view.nextPath = path.toStdString();
    window->OnSave();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view.LastBox(), "Script file already existes and cann't be deleted!");
    ProfileDocument file;
    ASSERT_TRUE(file.Load(path.toStdString()));
    EXPECT_EQ(file.GetString("PARA", "33"), "00");
    // The 250-character file is the one entry left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file is left behind";
    EXPECT_FALSE(window->ControlsLocked());
}

TEST_F(MainWindowTest, SaveIntoAFolderThatDoesNotExistSaysSo) {
    view.nextPath = Path("missing/config.txt");
    window->OnSave();
    QCoreApplication::sendPostedEvents();
    // The box starts with the path and a colon; the system's reason that follows is not checked.
    EXPECT_EQ(view.LastBox().rfind("Unable to save script file [" + Path("missing/config.txt") + "]: ", 0),
              0u)
        << view.LastBox();
    EXPECT_FALSE(window->ControlsLocked());
}

// Page 7's refusal stops the Save before anything is written, and its box is the last one shown.
TEST_F(MainWindowTest, SaveStopsAtAPageThatRefuses) {
    pages[7]->accept = false;
    view.nextPath = Path("never.txt");
    window->OnSave();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view.LastBox(), "refused");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("never.txt"))));
    EXPECT_FALSE(window->ControlsLocked());
}

// CanClose holds while no task runs, and OnExit then closes the view.
TEST_F(MainWindowTest, ExitClosesTheDialogWhenNoTaskRuns) {
    EXPECT_TRUE(window->CanClose());
    window->OnExit();
    EXPECT_TRUE(view.closed);
}

// ---- Edits that no Save or Transmit took are never discarded without a question ----

// Each test starts from a fresh window: a Receive leaves the link's worker waiting on the silent
// pseudo-terminal, and a second read would be refused while it waits.
class MainWindowEditsTest : public MainWindowTest {
  protected:
    // in.txt is a script holding id 33; OpenScript loads it to bring the pages back to a clean
    // state between cases.
    void SetUp() override {
        MainWindowTest::SetUp();
        context.SetFifoTarget(&heldTasks);  // the test plays the engine
        ProfileDocument script;
        script.WriteString("PARA", "33", "\"01\"");
        ASSERT_TRUE(script.Save(Path("in.txt")));
    }
    void ReceiveSucceeds() {
        window->OnReceive();
        ProfileDocument file;
        file.WriteString("PARA", "33", "\"01\"");
        ASSERT_TRUE(file.Save(context.ParameterFilePath()));
        Deliver(WM_READ_PARA_SUCCESS_NOTIFY, 4, 0);
    }
    void OpenScript() {
        view.nextPath = Path("in.txt");
        window->OnOpen();
        QCoreApplication::sendPostedEvents();
    }
    void SaveTo(const std::string& name) {
        view.nextPath = Path(name);
        window->OnSave();
        QCoreApplication::sendPostedEvents();
    }
};

// Each case starts with an edit, and a successful Open or Save clears the edit mark. answerYes
// then lets OpenScript throw away any edits left over without stopping on the question.
TEST_F(MainWindowEditsTest, OpenAndSaveThatSucceedLeaveThePagesCleanAndFailuresDoNot) {
    struct Case {
        const char* what;
        std::function<void()> run;
        bool clean;
    };
    const Case cases[] = {
        {"a successful Open", [this] { OpenScript(); }, true},
        {"a successful Save", [this] { SaveTo("saved.txt"); }, true},
        {"a Save stopped by a page",
         [this] {
             pages[4]->accept = false;
             SaveTo("never.txt");
             pages[4]->accept = true;
         },
         false},
        {"a Save into a missing folder", [this] { SaveTo("missing/x.txt"); }, false},
        {"an Open of a file without settings",
         [this] {
             QFile f(QString::fromStdString(Path("empty.txt")));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.close();
             view.nextPath = Path("empty.txt");
             window->OnOpen();
             QCoreApplication::sendPostedEvents();
         },
         false},
    };
    EXPECT_FALSE(window->HasUnsavedEdits()) << "nothing edited yet";
    for (const Case& c : cases) {
        window->OnPageEdited();
        ASSERT_TRUE(window->HasUnsavedEdits());
        c.run();
        EXPECT_FALSE(window->OperationRunning()) << c.what;
        EXPECT_EQ(!window->HasUnsavedEdits(), c.clean) << c.what;
        view.answerYes = true;
        OpenScript();  // start the next case clean
        ASSERT_FALSE(window->HasUnsavedEdits());
    }
}

// A Receive replaces the edits. A Transmit clears them when no item was refused and no edit came
// after the pages went into the store. A page's own StartWriteTask does not count as a Transmit.
TEST_F(MainWindowEditsTest, AReceiveReplacesTheEditsAndOnlyAWholeTransmitTakesThem) {
    window->OnPageEdited();
    ReceiveSucceeds();
    EXPECT_FALSE(window->HasUnsavedEdits()) << "a Receive";

    window->OnPageEdited();
    window->OnTransmit();
    DeliverRefused(3, 1, RefusedWrite{"33", "AT+WPAR=33,01"});
    Deliver(WM_WRITE_PARA_SUCCESS_NOTIFY, 7, 0);
    EXPECT_TRUE(window->HasUnsavedEdits()) << "a Transmit with a refused item";

    window->OnTransmit();
    Deliver(WM_WRITE_PARA_SUCCESS_NOTIFY, 7, 0);
    EXPECT_FALSE(window->HasUnsavedEdits()) << "a Transmit";

    window->OnPageEdited();
    window->OnTransmit();
    window->OnPageEdited();  // the pages went into the store before this one
    Deliver(WM_WRITE_PARA_SUCCESS_NOTIFY, 7, 0);
    EXPECT_TRUE(window->HasUnsavedEdits()) << "an edit made while the Transmit ran";

    window->OnTransmit();
    Deliver(WM_WRITE_PARA_SUCCESS_NOTIFY, 7, 0);
    window->OnPageEdited();
    window->StartWriteTask();  // a page's own command (Passwords, PIN) writes only what it prepared
    Deliver(WM_WRITE_PARA_SUCCESS_NOTIFY, 7, 0);
    EXPECT_TRUE(window->HasUnsavedEdits()) << "a page's own write";
}

// A refresh of page 0 reloads no other page, keeps the edit mark and asks nothing.
TEST_F(MainWindowEditsTest, ARefreshOfTheStatusPageKeepsTheOtherPagesEdits) {
    window->OnPageEdited();
    ReadLists lists;
    lists.ids = {"18002"};
    window->RefreshSinglePage(lists);
    ProfileDocument file;
    file.WriteString("PARA", "18002", "\"75\"");
    ASSERT_TRUE(file.Save(context.ParameterFilePath()));
    Deliver(WM_READ_PARA_SUCCESS_NOTIFY, 4, 0);
    EXPECT_EQ(pages[1]->loads, 0);
    EXPECT_TRUE(window->HasUnsavedEdits());
    EXPECT_TRUE(view.questions.empty());
}

// Exit, Receive and Open: each may throw edits away.
class MainWindowDiscard;
// name labels the parameter. went checks, and resets, whatever shows that the action ran, so a
// test can call it twice.
struct DiscardingAction {
    const char* name;
    int language;
    std::function<void(MainWindowDiscard&)> act;
    std::function<bool(MainWindowDiscard&)> went;  // whether the action went ahead
};

// The using declarations make the protected members reachable from the free functions in
// kDiscardingActions.
class MainWindowDiscard : public MainWindowEditsTest, public testing::WithParamInterface<DiscardingAction> {
  public:
    using MainWindowEditsTest::Deliver;
    using MainWindowEditsTest::OpenScript;
    using MainWindowEditsTest::view;
    using MainWindowEditsTest::window;
};

// Prints the name alone, so a failing parameter reads as Exit, Receive or Open.
void PrintTo(const DiscardingAction& a, std::ostream* os) {
    *os << a.name;
}

// Exit's check swaps the closed flag back to false. Receive's ends a running read with an unknown
// error kind so the next act can start one. Open's looks for an OpenFile report and clears the
// reports.
const DiscardingAction kDiscardingActions[] = {
    {"Exit", kEnglish, [](MainWindowDiscard& d) { d.window->OnExit(); },
     [](MainWindowDiscard& d) { return std::exchange(d.view.closed, false); }},
    {"Receive", kPortuguese, [](MainWindowDiscard& d) { d.window->OnReceive(); },
     [](MainWindowDiscard& d) {
         const bool went = d.window->OperationRunning();
         if (went) {
             d.Deliver(WM_READ_PARA_ERR_NOTIFY, 9, 0);  // ends the read
         }
         return went;
     }},
    {"Open", kSpanish, [](MainWindowDiscard& d) { d.OpenScript(); },
     [](MainWindowDiscard& d) {
         const bool went = !d.view.reports.empty() && d.view.reports.back().operation == Operation::OpenFile;
         d.view.reports.clear();
         return went;
     }},
};

// Without an edit, no question is asked and the action goes ahead.
TEST_P(MainWindowDiscard, GoesAheadWithoutAQuestionWhenNothingWouldBeLost) {
    const DiscardingAction& a = GetParam();
    context.SetLanguage(a.language);
    a.act(*this);
    EXPECT_TRUE(a.went(*this));
    EXPECT_TRUE(view.questions.empty());
}

// The question comes in the operator's language. Answering no leaves both the edits and the action
// undone; answering yes asks again and then goes ahead.
TEST_P(MainWindowDiscard, AsksInTheOperatorsLanguageAndObeysTheAnswer) {
    const DiscardingAction& a = GetParam();
    context.SetLanguage(a.language);
    window->OnPageEdited();

    view.answerYes = false;
    a.act(*this);
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.questions[0], texts::kDiscardEditsQuestion(a.language));
    EXPECT_FALSE(a.went(*this)) << "kept: nothing happens";
    EXPECT_TRUE(window->HasUnsavedEdits());

    view.answerYes = true;
    a.act(*this);
    EXPECT_EQ(view.questions.size(), 2u);
    EXPECT_TRUE(a.went(*this)) << "discarded: the action goes ahead";
}

// Each instance is named after its action.
INSTANTIATE_TEST_SUITE_P(Actions, MainWindowDiscard, testing::ValuesIn(kDiscardingActions),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Every operation ends with exactly one report, whatever way it ends ----

class MainWindowReportTest : public MainWindowTest {
  protected:
    // The one report of the operation, checked for its operation, outcome and a part of its text.
    void ExpectOneReport(Operation operation, Outcome outcome, const std::string& textPart, int page = -1) {
        // page -1 means the report names no page, and the operation must have ended by the time of
        // the check.
        ASSERT_EQ(view.reports.size(), 1u) << "exactly one report";
        const OperationReport& r = view.reports[0];
        EXPECT_EQ(r.operation, operation) << OperationName(r.operation);
        EXPECT_EQ(r.outcome, outcome) << OutcomeName(r.outcome) << ": " << r.text;
        EXPECT_NE(r.text.find(textPart), std::string::npos) << r.text;
        EXPECT_EQ(r.page, page);
        EXPECT_FALSE(window->OperationRunning());
    }
};

// A success whose parameter file does not exist is a FileError naming the path and the system's
// reason, and no page loads.
TEST_F(MainWindowReportTest, AReceiveWhoseParameterFileIsMissingIsAFileErrorNotASuccess) {
    window->OnReceive();
    Deliver(WM_READ_PARA_SUCCESS_NOTIFY, 4, 0);
    ExpectOneReport(Operation::Receive, Outcome::FileError, context.ParameterFilePath());
    EXPECT_NE(view.LastBox().find("No such file"), std::string::npos) << "the system's reason";
    for (const auto& page : pages) {
        EXPECT_EQ(page->loads, 0);
    }
}

// With the ParameterFile kind, lParam carries an errno, and the report includes strerror of that
// errno; the read ends unlocked with the port closed.
TEST_F(MainWindowReportTest, AParameterFileThatCouldNotBeSavedEndsTheReadNamingFileAndReason) {
    window->OnReceive();
    Deliver(WM_READ_PARA_ERR_NOTIFY, static_cast<uintptr_t>(ReadFailure::ParameterFile), ENOSPC);
    ExpectOneReport(Operation::Receive, Outcome::FileError, context.ParameterFilePath());
    EXPECT_NE(view.reports[0].text.find(std::strerror(ENOSPC)), std::string::npos);
    EXPECT_FALSE(window->ControlsLocked());
    EXPECT_FALSE(context.Port().IsOpen());
}

// Index 0 refers to the refresh's own atQueries, and the report's operation is PageRefresh.
TEST_F(MainWindowReportTest, ARefusedFirmwareQueryIsNamedByItsIndex) {
    ReadLists lists;
    lists.atQueries = {{"AT+CVERSION", "", ""}};
    window->RefreshSinglePage(lists);
    Deliver(WM_READ_PARA_ERR_NOTIFY, static_cast<uintptr_t>(ReadFailure::AtQuery), 0);
    ExpectOneReport(Operation::PageRefresh, Outcome::TerminalRefused, "Error:Fail to read AtcmdId = 0!");
}

// A refresh during a Receive leaves the Receive's read lists in place, so the error that follows
// belongs to the Receive; id 33 points to page 2.
TEST_F(MainWindowReportTest, ARefreshDuringAReadLeavesItsListsAlone) {
    window->OnReceive();
    const std::vector<std::string> ids = context.ReadRequest().ids;
    ReadLists lists;
    lists.ids = {"18002"};
    window->RefreshSinglePage(lists);
    EXPECT_EQ(context.ReadRequest().ids, ids);
    Deliver(WM_READ_PARA_ERR_NOTIFY, static_cast<uintptr_t>(ReadFailure::Parameter), 33);
    ExpectOneReport(Operation::Receive, Outcome::TerminalRefused, "Error:Fail to read", 2);
}

// The refusing page is named in the report, and the port is closed because no task will run to
// close it.
TEST_F(MainWindowReportTest, ATransmitRefusedByAPageNamesThePage) {
    pages[4]->accept = false;
    window->OnTransmit();
    ExpectOneReport(Operation::Transmit, Outcome::InputRefused, "refused", 4);
    EXPECT_FALSE(context.Port().IsOpen()) << "no task will close it";
}

// A missing program folder makes the export fail. The box carries the system's reason instead of
// the no-data message, and no write is left pending.
TEST_F(MainWindowReportTest, AnExportThatFailsIsShownWithItsCause) {
    context.SetProgramFolder(dir.path().toStdString() + "/no-such-folder");
    window->OnTransmit();
    ExpectOneReport(Operation::Transmit, Outcome::FileError, context.ParameterFilePath());
    EXPECT_NE(view.LastBox().find("No such file or directory"), std::string::npos) << view.LastBox();
    EXPECT_EQ(view.LastBox().find("No data to be downloaded"), std::string::npos);
    EXPECT_FALSE(window->ControlsLocked());
    EXPECT_FALSE(context.PendingWrite());
}

// The refusal waits for steps 6 and 7 before its report, which keeps the refusal's outcome, text
// and page 2.
TEST_F(MainWindowReportTest, ARefusedItemIsTheTransmitsOneResultAfterItsClosingSteps) {
    window->OnTransmit();
    DeliverRefused(3, 5, {"3005", "AT+WPAR=3005,\"123\""});
    EXPECT_TRUE(view.reports.empty()) << "the task goes on to end writing and store";
    Deliver(WM_WRITE_PARA_SUCCESS_NOTIFY, 6, 0);
    Deliver(WM_WRITE_PARA_SUCCESS_NOTIFY, 7, 0);
    ExpectOneReport(Operation::Transmit, Outcome::TerminalRefused, "Error: Fail to write parameter [5]", 2);
}

// A success at step 3 does not turn the refusal at step 2 into a success.
TEST_F(MainWindowReportTest, APasswordChangeRefusedInTheMiddleStaysAFailure) {
    ASSERT_TRUE(window->OpenPort());
    window->SubmitTask(TASK_MODIFY_PASSWORD);
    Deliver(WM_MODIFY_PASSWORD_ERR_NOTIFY, 2, 0);
    Deliver(WM_MODIFY_PASSWORD_SUCCESS_NOTIFY, 3, 0);
    ExpectOneReport(Operation::PasswordChange, Outcome::TerminalRefused, "Error on modifying user password!");
}

// The watchdog's overtime becomes the NoAnswer outcome of the Receive.
TEST_F(MainWindowReportTest, ASilentTerminalIsNoAnswer) {
    window->OnReceive();
    Deliver(WM_TASK_BEGIN_NOTIFY);
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return !view.reports.empty(); }));
    ExpectOneReport(Operation::Receive, Outcome::NoAnswer, "Error:Overtime!");
}

// The report names the file that could not be written.
TEST_F(MainWindowReportTest, ASaveIntoAMissingFolderIsAFileError) {
    view.nextPath = Path("missing/site.txt");
    window->OnSave();
    QCoreApplication::sendPostedEvents();
    ExpectOneReport(Operation::SaveFile, Outcome::FileError, "site.txt");
}

// The wait window's count, time and Cancel, and the status bar, as the window decides them.
class MainWindowFeedbackTest : public MainWindowTest {};

// The wait detail counts items against the fifteen ids. Cancel ends a Receive at once with an
// Interrupted report and no box. It closes the port, unlocks the window and puts the hour and
// minute in the status line.
TEST_F(MainWindowFeedbackTest, AReceiveCountsItsItemsAndItsCancelStopsItAndReleasesThePort) {
    window->OnReceive();
    EXPECT_EQ(view.cancelCaption, "Cancel");
    EXPECT_TRUE(view.cancelEnabled);
    // The engine, really started on the pseudo-terminal, counts its first item; nobody answers it, so
    // nothing of its own follows the count this test delivers.
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return view.waitDetail == "1 of 15"; }));
    Deliver(WM_TASK_BEGIN_NOTIFY);
    Deliver(WM_READ_PARA_PROGRESS_NOTIFY, 3, 4);
    EXPECT_EQ(view.waitDetail, "4 of 15");

    window->OnCancel();
    ASSERT_EQ(view.reports.size(), 1u);
    EXPECT_EQ(view.reports[0].outcome, Outcome::Interrupted);
    EXPECT_TRUE(view.boxes.empty()) << "the operator asked for it: no box";
    EXPECT_FALSE(context.Port().IsOpen());
    EXPECT_FALSE(view.waitShown);
    EXPECT_TRUE(view.controlsEnabled);
    EXPECT_THAT(view.status.result, testing::MatchesRegex("Receive cancelled [0-2][0-9]:[0-5][0-9]"));
}

// A Transmit's Cancel disables itself and changes the wait text, and no report comes until the
// closing commands have answered.
TEST_F(MainWindowFeedbackTest, ATransmitsCancelIsPressedOnceAndWaitsForTheClosingCommands) {
    window->OnTransmit();
    ASSERT_TRUE(window->OperationRunning());
    EXPECT_TRUE(view.cancelEnabled);
    Deliver(WM_WRITE_PARA_PROGRESS_NOTIFY, 3, 15);
    EXPECT_THAT(view.waitDetail, testing::MatchesRegex("15 of [0-9]+"));

    window->OnCancel();
    EXPECT_FALSE(view.cancelEnabled) << "pressed once";
    EXPECT_EQ(view.waitText, "Stopping safely ...");
    EXPECT_TRUE(view.reports.empty()) << "the closing commands are still to come";
}

// The status bar shows the port with its rate and the script file, with a star and a tip once
// there are edits. Each result is shown with its time. A failed Spanish Receive gets the whole box
// as its tip, and no firmware is shown until the terminal reports one.
TEST_F(MainWindowFeedbackTest, TheStatusBarFollowsPortFileEditsAndEachResult) {
    const std::string port = "Port " + pty.SlavePath() + ", 19200 bps";
    EXPECT_EQ(view.status.port, port);
    EXPECT_EQ(view.status.file, "No setting file");
    EXPECT_TRUE(view.status.result.empty());

    view.nextPath = Path("site.txt");
    window->OnSave();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view.status.file, "site.txt");
    EXPECT_EQ(view.status.fileTip, Path("site.txt"));
    EXPECT_THAT(view.status.result, testing::MatchesRegex("Save done [0-9:]+"));

    window->OnPageEdited();
    EXPECT_EQ(view.status.file, "site.txt *");
    EXPECT_NE(view.status.fileTip.find("neither saved nor transmitted"), std::string::npos);

    context.SetLanguage(kSpanish);
    context.SetPortName("/dev/oxt-no-such-port");
    view.answerYes = true;
    window->OnReceive();
    EXPECT_THAT(view.status.result,
                testing::MatchesRegex("Recepción: falló \\(puerto no disponible\\) a las [0-9:]+"));
    EXPECT_EQ(view.status.resultTip, view.LastBox()) << "the whole message on the result";
    EXPECT_EQ(view.status.port, "Puerto /dev/oxt-no-such-port, 19200 bps");
    EXPECT_TRUE(view.status.firmware.empty()) << "not known until the terminal says";
}

}  // namespace
}  // namespace oxt
