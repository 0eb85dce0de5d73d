#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "OxtVersion.h"
#include "app/MainWindow.h"
#include "gui/LoginDialog.h"
#include "gui/MainDialog.h"
#include "link/LinkContext.h"
#include "pages/ForbidsOutgoingPage.h"
#include "support/PtyPair.h"
#include "widgets/ListGrid.h"
#include "widgets/PageView.h"
#include "widgets/QtTranslations.h"
#include "widgets/WaitWindow.h"

#include "ModalWatcher.h"

// The window in Portuguese and Spanish: Qt's own parts (file dialogs, standard buttons, the fields'
// context menus) in the operator's language, and no text of the window left in English by mistake.
namespace oxt {
namespace {

// Each text a widget tree shows the operator, keyed by where it shows it: captions, labels, titles,
// tooltips, header titles, combo box entries and the entries of the context menus. The pages' own
// controls are left out (their captions are the pages' tables), and so is what is data rather than
// words: paths, numbers, typed text and the items of lists.
using Texts = std::map<std::string, QString>;

std::string Where(const QObject* object, const QObject* root) {
    std::string path;
    for (const QObject* o = object; o != nullptr && o != root; o = o->parent()) {
        std::string step = o->objectName().toStdString();
        if (step.empty()) {
            int index = 0;
            for (const QObject* sibling : o->parent()->children()) {
                if (sibling == o) {
                    break;
                }
                index += sibling->metaObject() == o->metaObject() ? 1 : 0;
            }
            step = std::string(o->metaObject()->className()) + "#" + std::to_string(index);
        }
        path = "/" + step + path;
    }
    return path;
}

void Add(Texts& texts, const std::string& key, const QString& text) {
    const bool words = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
    if (words && !text.startsWith(QLatin1Char('/'))) {
        texts[key] = text;
    }
}

void AddActions(Texts& texts, const std::string& where, const QList<QAction*>& actions) {
    for (int i = 0; i < actions.size(); ++i) {
        Add(texts, where + "/action#" + std::to_string(i), actions[i]->text());
    }
}

bool OnAPage(const QWidget* w) {
    for (const QWidget* p = w; p != nullptr; p = p->parentWidget()) {
        if (qobject_cast<const PageView*>(p) != nullptr) {
            return true;
        }
    }
    return false;
}

void Collect(QWidget* root, const std::string& prefix, Texts& texts) {
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        if ((w != root && !w->isVisibleTo(root)) || OnAPage(w)) {
            continue;
        }
        const std::string key = prefix + Where(w, root);
        if (w->isWindow()) {
            Add(texts, key + "#title", w->windowTitle());
        }
        Add(texts, key + "#tip", w->toolTip());
        if (auto* label = qobject_cast<QLabel*>(w)) {
            Add(texts, key, label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            Add(texts, key, button->text());
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            Add(texts, key, group->title());
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i) {
                Add(texts, key + "#" + std::to_string(i), combo->itemText(i));
            }
        } else if (auto* field = qobject_cast<QLineEdit*>(w)) {
            Add(texts, key + "#placeholder", field->placeholderText());
        } else if (auto* table = qobject_cast<QTableView*>(w);
                   table != nullptr && table->model() != nullptr) {
            for (int column = 0; column < table->model()->columnCount(); ++column) {
                Add(texts, key + "#header" + std::to_string(column),
                    table->model()->headerData(column, Qt::Horizontal).toString());
            }
        }
        if (w->contextMenuPolicy() == Qt::ActionsContextMenu) {
            AddActions(texts, key, w->actions());
        }
    }
}

// Texts that are the same in English by design or on purpose.
const std::set<QString> kKeptTexts = {
    // Names: the program, its About box's name and version.
    "OXT Manager",
    "OXT Manager  V" OXT_VERSION,
    "OXT Programming",
    "V" OXT_VERSION,
    // The design's own texts, the same in its three languages or English only.
    "Status",
    "CSP",
    "Volume",
    "Call Back",
    "Hot Line",
    "About(&A)...",
    "config file (*.txt)",
    "all files (*.*)",
    "OK",
    // Words that are spelt alike in the language.
    "Terminal",
    "Item",
};

bool Kept(const QString& text) {
    // The About box's build line is the design's, in English only.
    return kKeptTexts.count(text) > 0 || text.startsWith(QStringLiteral("Build On: "));
}

class WindowLanguageTest : public testing::Test {
  protected:
    void TearDown() override { UseQtTranslations(kEnglish); }

    // What the window, its wait window, its menus and the dialogs it opens show in a language.
    Texts WindowTexts(int language) {
        QTemporaryDir dir;
        test::PtyPair pty;
        LinkContext context;
        EXPECT_TRUE(dir.isValid() && pty.Valid());
        context.SetProgramFolder(dir.path().toStdString());
        context.SetLogFolder(dir.path().toStdString());
        context.SetPortName(pty.SlavePath());
        context.SetSoftwarePassword("1234");
        context.SetLanguage(language);
        test::ModalWatcher boxes;
        Texts texts;
        std::string dialog;
        boxes.respond = [&](QDialog* d) {
            Collect(d, dialog, texts);
            d->reject();
        };
        MainDialog window(context);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        Collect(&window, "window", texts);
        // The context menus we add: a list's, and Qt's own menu of a text field.
        auto* grid = window.View(2).findChild<ListGrid*>();
        AddActions(texts, "listMenu", grid->actions());
        auto* field = window.View(1).findChild<QLineEdit*>();
        std::unique_ptr<QMenu> fieldMenu(field->createStandardContextMenu());
        AddActions(texts, "fieldMenu", fieldMenu->actions());

        // A Receive that nobody answers: the wait window, then the status bar with its result.
        window.Controller().OnReceive();
        Collect(&window.Wait(), "wait", texts);
        window.Controller().Interrupt();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.Controller().OperationRunning(); }, 10000));
        Collect(&window.StatusBar(), "status", texts);

        for (const auto& [name, open] : std::vector<std::pair<std::string, std::function<void()>>>{
                 {"open", [&] { window.Controller().OnOpen(); }},
                 {"save", [&] { window.Controller().OnSave(); }},
                 {"compare", [&] { window.ShowComparison({ParameterDifference{}}); }},
                 {"restore",
                  [&] {
                      window.ChooseBackup({{"/b/ttyS1_B01_20261213-140200.txt", "ttyS1", "B01",
                                            std::chrono::sys_seconds(std::chrono::seconds(1797170520))}});
                  }},
                 {"about", [&] { window.ShowAbout(); }},
                 {"question",
                  [&] {
                      window.Controller().OnPageEdited();
                      window.Controller().OnExit();  // answered Keep
                  }},
             }) {
            dialog = name;
            const size_t before = boxes.seen.size();
            open();
            EXPECT_EQ(boxes.seen.size(), before + 1) << name;
        }
        window.Controller().Shutdown();
        return texts;
    }
};

TEST_F(WindowLanguageTest, EveryTextOfTheWindowItsMenusAndDialogsIsInTheLanguage) {
    const Texts english = WindowTexts(kEnglish);
    // Each part of the window is there to compare.
    for (const char* part : {"window", "listMenu", "fieldMenu", "wait", "status", "open", "save", "compare",
                             "restore", "about", "question"}) {
        EXPECT_TRUE(std::any_of(english.begin(), english.end(), [&](const auto& t) {
            return t.first.starts_with(part);
        })) << part;
    }
    for (const int language : {kPortuguese, kSpanish}) {
        const Texts local = WindowTexts(language);
        std::vector<std::string> inEnglish;
        size_t compared = 0;
        for (const auto& [key, text] : local) {
            const auto it = english.find(key);
            if (it == english.end()) {
                continue;
            }
            ++compared;
            if (it->second == text && !Kept(text)) {
                inEnglish.push_back(key + " \"" + text.toStdString() + "\"");
            }
        }
        EXPECT_THAT(inEnglish, testing::IsEmpty()) << "language " << language;
        EXPECT_GT(compared, english.size() * 9 / 10) << "the two languages show the same parts";
    }
}

struct StandardCase {
    int language;
    QString save;
    QString cancel;
    QString open;  // the Open dialog's accept button
};

void PrintTo(const StandardCase& c, std::ostream* os) {
    *os << "language " << c.language;
}

class QtStandardTexts : public WindowLanguageTest, public testing::WithParamInterface<StandardCase> {};

TEST_P(QtStandardTexts, StandardButtonsAndFileDialogsFollowTheChosenLanguage) {
    const StandardCase& c = GetParam();
    ASSERT_TRUE(UseQtTranslations(c.language));
    QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), c.save);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), c.cancel);
    QFileDialog files;
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptOpen);
    auto* box = files.findChild<QDialogButtonBox*>("buttonBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->button(QDialogButtonBox::Open)->text(), c.open);
    EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text(), c.cancel);
}

INSTANTIATE_TEST_SUITE_P(Languages, QtStandardTexts,
                         testing::Values(StandardCase{kEnglish, "Save", "Cancel", "&Open"},
                                         StandardCase{kPortuguese, "Salvar", "Cancelar", "&Abrir"},
                                         StandardCase{kSpanish, "Guardar", "Cancelar", "&Abrir"}),
                         [](const auto& info) { return std::to_string(info.param.language); });

// The language is chosen at login: Qt's texts follow it from then on, and follow a change of mind.
TEST_F(WindowLanguageTest, TheLoginsLanguageChoiceSetsQtsLanguage) {
    LinkContext context;
    AppSettings saved;
    saved.language = "3";
    LoginDialog login(context, saved, {});
    const auto cancel = [] {
        return QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text();
    };
    EXPECT_EQ(cancel(), "Cancelar") << "the saved language";
    auto* languages = login.findChild<QComboBox*>(QStringLiteral("ctl_%1").arg(LoginView::kLanguageList));
    ASSERT_NE(languages, nullptr);
    for (const auto& [index, expected] : {std::pair(0, "Cancel"), std::pair(1, "Cancelar")}) {
        languages->setCurrentIndex(index);
        emit languages->activated(index);
        EXPECT_EQ(cancel(), expected) << index;
    }
}

}  // namespace
}  // namespace oxt
