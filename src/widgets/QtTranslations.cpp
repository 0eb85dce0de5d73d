#include "widgets/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/LocalText.h"

namespace oxt {
namespace {

constexpr char kTranslatorName[] = "qtTranslations";

}  // namespace

bool UseQtTranslations(int language) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        return false;
    }
    // The application owns the one translator, so the catalogue lives as long as the texts it gives.
    auto* translator =
        app->findChild<QTranslator*>(QLatin1String(kTranslatorName), Qt::FindDirectChildrenOnly);
    if (translator != nullptr) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    if (language != kPortuguese && language != kSpanish) {
        return true;
    }
    // Our Portuguese texts are Brazil's, as is Qt's Portuguese catalogue of its base texts.
    const QLocale locale = language == kPortuguese ? QLocale(QLocale::Portuguese, QLocale::Brazil)
                                                   : QLocale(QLocale::Spanish, QLocale::Spain);
    auto* loaded = new QTranslator(app);
    loaded->setObjectName(QLatin1String(kTranslatorName));
    if (!loaded->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete loaded;
        return false;
    }
    QCoreApplication::installTranslator(loaded);
    return true;
}

}  // namespace oxt
