/*
 * Keeps the pairs in a list in first-store order, plus a hash from each key to its list position:
 * setValue either overwrites a stored pair in place or appends a new one and indexes it.
 */
#include "platform/OrderedTextMap.h"

#include <stdexcept>

void OrderedTextMap::setValue(const QString& key, const QString& value)
{
    const auto found = m_index.constFind(key);
    if (found != m_index.constEnd()) {
        // The value is replaced where the pair stands, so a key stored again never moves in the
        // order.
        m_pairs[found.value()].second = value;
        return;
    }
    // The new index is the size before the append: with 3 pairs stored, the new key gets index 3.
    m_index.insert(key, static_cast<int>(m_pairs.size()));
    m_pairs.append({key, value});
}

void OrderedTextMap::setValue(const QString& key, qint64 value)
{
    setValue(key, QString::number(value));
}

bool OrderedTextMap::hasKey(const QString& key) const
{
    return m_index.contains(key);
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
