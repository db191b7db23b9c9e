// One version for the whole project: project() in the top CMakeLists. The
// program's own metadata, the AppStream release and the newest entry of
// debian/changelog must all say the same, read as each is read by others:
// the program as it sets itself up, the metainfo file as built, the
// changelog through dpkg-parsechangelog.
#include "app/module1.h"
#include "support/child_process.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTest>
#include <QXmlStreamReader>

namespace {

QString fromEnvironment(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        qFatal("%s is not set; CTest sets it", name);
    return value;
}

// A field of the newest changelog entry, as dpkg-parsechangelog prints it.
QString changelogField(const QString& field)
{
    QString failure;
    const auto parse = quorvel::test::runChild(
        QStringLiteral("dpkg-parsechangelog"),
        {QStringLiteral("-l"), fromEnvironment("QUORVEL_CHANGELOG"), QStringLiteral("-S"), field}, 30000, failure);
    if (!parse)
        return QStringLiteral("(%1)").arg(failure);
    if (parse->exitCode != 0)
        return QStringLiteral("(%1)").arg(parse->describe());
    return QString::fromUtf8(parse->standardOutput).trimmed();
}

// The upstream part of a Debian version: no epoch, no Debian revision. Why
// the version could not be read, in parentheses, is left whole to be shown.
QString upstreamVersion(QString version)
{
    if (version.startsWith(QLatin1Char('(')))
        return version;
    if (const qsizetype colon = version.indexOf(QLatin1Char(':')); colon >= 0)
        version = version.mid(colon + 1);
    if (const qsizetype dash = version.lastIndexOf(QLatin1Char('-')); dash >= 0)
        version = version.left(dash);
    return version;
}

// An attribute of the metainfo's first <release>, the newest by AppStream's
// rule.
QString newestRelease(const QString& attribute)
{
    QFile file(fromEnvironment("QUORVEL_METAINFO"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(cannot read %1)").arg(file.fileName());
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("release"))
            return xml.attributes().value(attribute).toString();
    }
    if (xml.hasError())
        return QStringLiteral("(metainfo: %1)").arg(xml.errorString());
    return QStringLiteral("(no release in the metainfo)");
}

} // namespace

class TestVersion : public QObject {
    Q_OBJECT
private slots:
    void saysTheProjectVersion_data()
    {
        QTest::addColumn<QString>("said");
        QTest::newRow("program") << QCoreApplication::applicationVersion();
        QTest::newRow("metainfo release") << newestRelease(QStringLiteral("version"));
        QTest::newRow("debian/changelog") << upstreamVersion(changelogField(QStringLiteral("Version")));
    }
    void saysTheProjectVersion()
    {
        QFETCH(QString, said);
        QCOMPARE(said, fromEnvironment("QUORVEL_PROJECT_VERSION"));
    }

    // The release a desktop's software centre shows is the one the package
    // was made for: the same day as the changelog's newest entry, in that
    // entry's own time zone.
    void metainfoReleaseIsTheChangelogDay()
    {
        const QDateTime entry = QDateTime::fromString(changelogField(QStringLiteral("Date")), Qt::RFC2822Date);
        QVERIFY2(entry.isValid(), qPrintable(changelogField(QStringLiteral("Date"))));
        QCOMPARE(newestRelease(QStringLiteral("date")), entry.date().toString(Qt::ISODate));
    }
};

int main(int argc, char** argv)
{
    // As the program does before its application object exists.
    quorvel::prepareApplicationAttributes();
    QCoreApplication app(argc, argv);
    TestVersion test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_version.moc"
