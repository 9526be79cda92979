/*
 * Holds, for each of four sites, one host name per HostKind, plus the maker's addresses and an
 * optional CA file, all filled with built-in values by the constructor. loadFile reads a hosts
 * file, and applyIni checks every line on a staged copy, adopting it only when all of them pass,
 * so a bad file changes nothing. After that, a relative CA file is resolved beside the hosts file
 * and its PEM certificates are loaded. Every index goes through a range check that throws
 * std::out_of_range.
 */
#include "platform/HostTable.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <array>
#include <stdexcept>
#include <utility>

namespace {

// applyIni casts a key's position in hostKeys or makerKeys to HostKind or MakerKind, and uses a
// section's position as the site row, so each array's order must follow its enum and the rows the
// constructor fills.
constexpr int siteCount = 4;
constexpr int hostKindCount = 7;
constexpr int makerKindCount = 6;

const std::array<const char*, siteCount> siteSections = {"US", "UK", "Canada", "Australia"};
const std::array<const char*, hostKindCount> hostKeys = {"bid",  "signin",        "web",   "viewitem",
                                                         "time", "assistanttime", "search"};
const std::array<const char*, makerKindCount> makerKeys = {"server",  "website",     "forum",
                                                           "support", "supportmail", "salesmail"};

// Throws rather than returning a clamped value, so a cast enum value outside 0..6 never indexes
// past a row of m_hosts.
int hostIndex(HostKind kind)
{
    const int index = static_cast<int>(kind);
    if (index < 0 || index >= hostKindCount)
        throw std::out_of_range("host kind out of range");
    return index;
}

int makerIndex(MakerKind kind)
{
    const int index = static_cast<int>(kind);
    if (index < 0 || index >= makerKindCount)
        throw std::out_of_range("maker kind out of range");
    return index;
}

int siteIndex(int site)
{
    if (site < 0 || site >= siteCount)
        throw std::out_of_range("site index out of range");
    return site;
}

// ASCII only: any accented or other non-ASCII letter makes a host invalid.
bool isHostChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'.' || u == u'-';
}

// "host" or "host:port": letters, digits, "." and "-", and a port from 1 to 65535.
bool isHostPort(QStringView value)
{
    // Only the first colon splits host from port, so "a:1:2" gets the port "1:2" and fails the
    // digit check.
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    const QStringView host = colon < 0 ? value : value.left(colon);
    // Only a leading "." or "-" is rejected; the rest of the host may hold any mix of the allowed
    // characters.
    if (host.isEmpty() || host.startsWith(QLatin1Char('.')) || host.startsWith(QLatin1Char('-')))
        return false;
    for (QChar c : host) {
        if (!isHostChar(c))
            return false;
    }
    if (colon < 0)
        return true;
    const QStringView port = value.mid(colon + 1);
    // At most five digits keeps toInt within range; the bounds check then rejects "0" and 65536 to
    // 99999, so "h:8080" passes and "h:70000" fails.
    if (port.isEmpty() || port.size() > 5)
        return false;
    for (QChar c : port) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    const int number = port.toInt();
    return number >= 1 && number <= 65535;
}

// "http://host[:port]" or "https://..." with an optional path of visible ASCII characters.
bool isWebAddress(QStringView value)
{
    QStringView rest;
    for (const QLatin1String scheme : {QLatin1String("http://"), QLatin1String("https://")}) {
        if (value.size() > scheme.size() && sameText(value.left(scheme.size()).toString(), scheme))
            rest = value.mid(scheme.size());
    }
    if (rest.isEmpty())
        return false;
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (!isHostPort(slash < 0 ? rest : rest.left(slash)))
        return false;
    if (slash < 0)
        return true;
    for (QChar c : rest.mid(slash)) {
        const char16_t u = c.unicode();
        // Path characters must be printable ASCII from "!" to "~", excluding the quote, angle
        // brackets and backslash; a space in "/a b" fails the address.
        if (u <= u' ' || u >= 127 || u == u'"' || u == u'<' || u == u'>' || u == u'\\')
            return false;
    }
    return true;
}

bool isMailAddress(QStringView value)
{
    // A missing "@" (-1) or one at the start (0) fails. Only the first "@" splits, so a second one
    // lands in the host and fails isHostChar there.
    const qsizetype at = value.indexOf(QLatin1Char('@'));
    if (at <= 0)
        return false;
    for (QChar c : value.left(at)) {
        const char16_t u = c.unicode();
        if (!isHostChar(c) && u != u'_' && u != u'+' && u != u'%')
            return false;
    }
    const QStringView host = value.mid(at + 1);
    // A mail host may not carry a port, although isHostPort on its own would accept one.
    return !host.contains(QLatin1Char(':')) && isHostPort(host);
}

// The index comes from keyIndex over makerKeys, so it follows makerKeys' order.
bool isValidMaker(int index, QStringView value)
{
    switch (static_cast<MakerKind>(index)) {
    case MakerKind::Server:
        return isHostPort(value);
    case MakerKind::Website:
    case MakerKind::Forum:
    case MakerKind::Support:
        return isWebAddress(value);
    case MakerKind::SupportMail:
    case MakerKind::SalesMail:
        return isMailAddress(value);
    }
    // Reached only for an index outside the enum; such a value is refused.
    return false;
}

QString expectedForm(int makerIndex)
{
    switch (static_cast<MakerKind>(makerIndex)) {
    case MakerKind::Server:
        return QStringLiteral("host[:port]");
    case MakerKind::Website:
    case MakerKind::Forum:
    case MakerKind::Support:
        return QStringLiteral("http://host[:port][/path]");
    case MakerKind::SupportMail:
    case MakerKind::SalesMail:
        return QStringLiteral("name@host");
    }
    return QString();
}

// Compares each key with sameText in array order and returns the first match's position, or -1
// when none matches.
template <std::size_t N> int keyIndex(const std::array<const char*, N>& keys, const QString& key)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (sameText(key, QLatin1String(keys[i])))
            return int(i);
    }
    return -1;
}

// A ";" at the start of a line or after a blank or tab begins a comment.
QString withoutComment(const QString& line)
{
    // "bid = h ; note" is cut to "bid = h ", but in "web=a;b" the ";" follows no blank, so it
    // stays in the value and then fails validation.
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == QLatin1Char(';') &&
            (i == 0 || line.at(i - 1) == QLatin1Char(' ') || line.at(i - 1) == QLatin1Char('\t')))
            return line.left(i);
    }
    return line;
}

} // namespace

HostTable::HostTable()
{
    const std::array<const char*, siteCount> domains = {"ebay.com", "ebay.co.uk", "ebay.ca", "ebay.com.au"};
    // Each site's row is its domain with a fixed prefix per host kind, filled in HostKind order
    // through hostIndex.
    for (int site = 0; site < siteCount; ++site) {
        const QString domain = QLatin1String(domains[site]);
        QString* row = m_hosts[site];
        row[hostIndex(HostKind::Bid)] = QStringLiteral("offer.") + domain;
        row[hostIndex(HostKind::SignIn)] = QStringLiteral("signin.") + domain;
        row[hostIndex(HostKind::Web)] = QStringLiteral("www.") + domain;
        row[hostIndex(HostKind::ViewItem)] = QStringLiteral("cgi.") + domain;
        row[hostIndex(HostKind::Time)] = QStringLiteral("viewtime.") + domain;
        row[hostIndex(HostKind::AssistantTime)] = QStringLiteral("cgi3.") + domain;
        row[hostIndex(HostKind::Search)] = QStringLiteral("search.") + domain;
    }
    // The United States site has no time page of the assistant's kind: its choice reads Canada's.
    m_hosts[0][hostIndex(HostKind::AssistantTime)] = m_hosts[2][hostIndex(HostKind::AssistantTime)];

    // Each built-in maker value has the form isValidMaker expects for its kind.
    m_makers[makerIndex(MakerKind::Server)] = QStringLiteral("www.vantrel.com");
    m_makers[makerIndex(MakerKind::Website)] = QStringLiteral("http://www.vantrel.com");
    m_makers[makerIndex(MakerKind::Forum)] = QStringLiteral("http://forum.vantrel.com");
    m_makers[makerIndex(MakerKind::Support)] = QStringLiteral("http://support.vantrel.com");
    m_makers[makerIndex(MakerKind::SupportMail)] = QStringLiteral("support@vantrel.com");
    m_makers[makerIndex(MakerKind::SalesMail)] = QStringLiteral("sales@vantrel.com");
}

// Throws std::out_of_range for a site outside 0..3 or a kind outside the enum.
QString HostTable::host(int site, HostKind kind) const
{
    return m_hosts[siteIndex(site)][hostIndex(kind)];
}

void HostTable::setHost(int site, HostKind kind, const QString& value)
{
    m_hosts[siteIndex(site)][hostIndex(kind)] = value;
}

QString HostTable::maker(MakerKind kind) const
{
    return m_makers[makerIndex(kind)];
}

void HostTable::setMaker(MakerKind kind, const QString& value)
{
    m_makers[makerIndex(kind)] = value;
}

// Returns false at the first bad line with a 1-based "line N: reason" in error. On success it
// replaces the whole table with the staged copy and clears error.
bool HostTable::applyIni(const QString& text, QString* error)
{
    enum class Section { None, Site, Maker, Tls };

    // Work on a copy: a malformed file changes nothing.
    HostTable staged(*this);

    Section section = Section::None;
    int site = -1;
    // Splits on "\n" only; a CRLF file's trailing "\r" is removed later by trimmed().
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype number = 0; number < lines.size(); ++number) {
        auto fail = [&](const QString& reason) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(number + 1).arg(reason);
            return false;
        };
        QString line = lines.at(number);
        // A byte-order mark is stripped only from the first line, where decoding leaves it.
        if (number == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        line = withoutComment(line).trimmed();
        // A "#" comment counts only at the start of the trimmed line, whereas ";" also counts
        // after a blank.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;

        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                return fail(QStringLiteral("a section name must end with \"]\""));
            // The name between the brackets is trimmed, so "[ Canada ]" names the same section as
            // "[Canada]".
            const QString name = line.mid(1, line.size() - 2).trimmed();
            // Set to -1 for non-site sections; the Site branch is entered only when it was 0 or
            // more.
            site = keyIndex(siteSections, name);
            if (site >= 0)
                section = Section::Site;
            else if (sameText(name, QLatin1String("maker")))
                section = Section::Maker;
            else if (sameText(name, QLatin1String("tls")))
                section = Section::Tls;
            else
                return fail(QStringLiteral("unknown section [%1]").arg(name));
            continue;
        }

        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Rejects a line without "=" (-1) and one with an empty key (0); an empty value gets
        // through here and fails in its section's check.
        if (equals <= 0)
            return fail(QStringLiteral("expected key=value"));
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();

        switch (section) {
        case Section::None:
            return fail(QStringLiteral("\"%1\" comes before any section").arg(key));
        case Section::Site: {
            const int kind = keyIndex(hostKeys, key);
            if (kind < 0)
                return fail(QStringLiteral("unknown key \"%1\"").arg(key));
            if (!isHostPort(value))
                return fail(QStringLiteral("\"%1\" needs host[:port], not \"%2\"").arg(key, value));
            // A repeated key overwrites the earlier value, so the last one in the file wins.
            staged.setHost(site, static_cast<HostKind>(kind), value);
            break;
        }
        case Section::Maker: {
            const int kind = keyIndex(makerKeys, key);
            if (kind < 0)
                return fail(QStringLiteral("unknown key \"%1\"").arg(key));
            if (!isValidMaker(kind, value))
                return fail(QStringLiteral("\"%1\" needs %2, not \"%3\"").arg(key, expectedForm(kind), value));
            staged.setMaker(static_cast<MakerKind>(kind), value);
            break;
        }
        case Section::Tls:
            if (!sameText(key, QLatin1String("cafile")))
                return fail(QStringLiteral("unknown key \"%1\"").arg(key));
            if (value.isEmpty())
                return fail(QStringLiteral("\"cafile\" needs a file name"));
            // Only stored here; whether the file exists and holds certificates is checked by
            // loadCaCertificates.
            staged.m_caFile = value;
            break;
        }
    }

    *this = std::move(staged);
    if (error)
        error->clear();
    return true;
}

// Without a CA file any extra certificates are dropped. On failure m_extraCas keeps what it held
// before, and null certificates from the PEM text are skipped.
bool HostTable::loadCaCertificates(QString* error)
{
    if (m_caFile.isEmpty()) {
        m_extraCas.clear();
        return true;
    }
    QFile file(m_caFile);
    if (!QFileInfo(m_caFile).isFile() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read the CA file %1").arg(QDir::toNativeSeparators(m_caFile));
        return false;
    }
    QList<QSslCertificate> certificates;
    for (const QSslCertificate& certificate : QSslCertificate::fromData(file.readAll(), QSsl::Pem)) {
        if (!certificate.isNull())
            certificates.append(certificate);
    }
    // A file that parses to no usable certificate counts as a failure rather than an empty set.
    if (certificates.isEmpty()) {
        if (error)
            *error = QStringLiteral("the CA file %1 holds no PEM certificate").arg(QDir::toNativeSeparators(m_caFile));
        return false;
    }
    m_extraCas = certificates;
    return true;
}

// A missing file is skipped silently. An unreadable or malformed one only logs a warning, and
// since applyIni adopts nothing on failure, the table stays as it was.
void HostTable::loadFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return;
    bool readable = false;
    const QString text = readWholeFile(path, &readable);
    if (!readable) {
        qWarning().noquote() << QStringLiteral("Cannot read the hosts file %1; the built-in hosts are used.")
                                    .arg(QDir::toNativeSeparators(path));
        return;
    }
    QString reason;
    if (!applyIni(text, &reason)) {
        qWarning().noquote() << QStringLiteral("The hosts file %1 is malformed (%2); the built-in hosts are used.")
                                    .arg(QDir::toNativeSeparators(path), reason);
        return;
    }
    // A relative CA file is taken from beside the hosts file, not from wherever the program started.
    if (!m_caFile.isEmpty() && QDir::isRelativePath(m_caFile))
        m_caFile = QFileInfo(path).absoluteDir().absoluteFilePath(m_caFile);
    // A CA failure only warns: the hosts read from the file stay applied and the earlier
    // certificates are kept.
    if (!m_caFile.isEmpty() && !loadCaCertificates(&reason))
        qWarning().noquote() << QStringLiteral("Hosts file %1: %2.").arg(QDir::toNativeSeparators(path), reason);
}
