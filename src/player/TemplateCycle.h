#pragma once

#include <QRandomGenerator>

// Which of the announcement's templates speaks next: in turn, or at random without the same one
// twice running. The next one is known before it is used, so that an announcement can be made
// ahead of time and "Test voice" says what the show will say; only use() moves on. The list may
// change between two uses: the choice always falls within it.
class TemplateCycle
{
public:
    explicit TemplateCycle(quint32 seed = QRandomGenerator::global()->generate());

    // Position of the template that speaks next among count of them; -1 when there are none.
    int next(qsizetype count, bool random) const;
    // The template next() names has been spoken.
    void use(qsizetype count, bool random);

private:
    QRandomGenerator m_random;
    // Drawn for the next choice at random, before it is asked for.
    quint32 m_draw;
    int m_last = -1;
};
