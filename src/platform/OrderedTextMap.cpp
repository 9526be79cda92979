#include "platform/OrderedTextMap.h"

#include <stdexcept>

void OrderedTextMap::setValue(const QString& key, const QString& value)
{
    for (auto& pair : m_pairs) {
        if (pair.first == key) {
            pair.second = value;
            return;
        }
    }
    m_pairs.append({key, value});
}

void OrderedTextMap::setValue(const QString& key, qint64 value)
{
    setValue(key, QString::number(value));
}

QString OrderedTextMap::value(const QString& key) const
{
    for (const auto& pair : m_pairs) {
        if (pair.first == key)
            return pair.second;
    }
    return QString();
}

bool OrderedTextMap::hasKey(const QString& key) const
{
    for (const auto& pair : m_pairs) {
        if (pair.first == key)
            return true;
    }
    return false;
}

void OrderedTextMap::remove(const QString& key)
{
    m_pairs.removeIf([&key](const QPair<QString, QString>& pair) { return pair.first == key; });
}

QString OrderedTextMap::key(int index) const
{
    if (index < 0 || index >= count())
        throw std::out_of_range("OrderedTextMap::key: index out of range");
    return m_pairs.at(index).first;
}

QString OrderedTextMap::valueAt(int index) const
{
    if (index < 0 || index >= count())
        throw std::out_of_range("OrderedTextMap::valueAt: index out of range");
    return m_pairs.at(index).second;
}
