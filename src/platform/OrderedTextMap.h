#pragma once
// Text-to-text map that keeps insertion order: the order of cookies in a "Cookie" header and of the
// pairs of a form body is the order in which keys were first stored. Lookups take constant time: a reply
// may bring a great many cookies.
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

class OrderedTextMap final
{
public:
    // Stores `value` under `key`; an existing key keeps its position. Keys compare exactly.
    void setValue(const QString& key, const QString& value);
    void setValue(const QString& key, qint64 value); // whole-number values are stored as decimal text
    bool hasKey(const QString& key) const;
    int count() const { return static_cast<int>(m_pairs.size()); }
    QString key(int index) const;     // 0-based; throws std::out_of_range outside 0..count-1
    QString valueAt(int index) const; // 0-based; throws std::out_of_range outside 0..count-1
    void clear()
    {
        m_pairs.clear();
        m_index.clear();
    }

private:
    QList<QPair<QString, QString>> m_pairs;
    QHash<QString, int> m_index; // where each key stands in m_pairs, so that a lookup does not scan them
};
