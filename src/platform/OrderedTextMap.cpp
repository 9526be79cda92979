#include "platform/OrderedTextMap.h"

#include <stdexcept>

void OrderedTextMap::setValue(const QString& key, const QString& value)
{
    const auto found = m_index.constFind(key);
    if (found != m_index.constEnd()) {
        m_pairs[found.value()].second = value;
        return;
    }
    m_index.insert(key, static_cast<int>(m_pairs.size()));
    m_pairs.append({key, value});
}

void OrderedTextMap::setValue(const QString& key, qint64 value)
{
    setValue(key, QString::number(value));
}

QString OrderedTextMap::value(const QString& key) const
{
    const auto found = m_index.constFind(key);
    return found == m_index.constEnd() ? QString() : m_pairs.at(found.value()).second;
}

bool OrderedTextMap::hasKey(const QString& key) const
{
    return m_index.contains(key);
}

void OrderedTextMap::remove(const QString& key)
{
    const auto found = m_index.constFind(key);
    if (found == m_index.constEnd())
        return;
    const int at = found.value();
    m_index.erase(found);
    m_pairs.removeAt(at);
    // The keys after it move up one place.
    for (int i = at; i < count(); ++i)
        m_index[m_pairs.at(i).first] = i;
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
