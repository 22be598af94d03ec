#include "HwndIdentify.h"

#include "AmountText.h"
#include "HwndHelper.h"
#include "platform/Desktop.h"

#include <QPair>
#include <QStringList>

#include <cstdlib>

HwndIdentify* HwndIdentify::getInstance() {
    // Made once, by whichever thread asks first; never deleted.
    static HwndIdentify* const instance = new HwndIdentify();
    return instance;
}

void HwndIdentify::dropTarget() {
    m_targetHwnd = 0;
    m_targetTopHwnd = 0;
    m_targetFor = HwndData();
}

QString HwndIdentify::getResult() {
    const WId top = HwndHelper::findWindow(szPClasName, szPWindowName);
    m_topHwnd = top;
    if (top == 0) {
        dropTarget();
        return QString();
    }

    const HwndData& description = *this;
    // A control found for another window or for an earlier description (the cashier picked
    // another control of the same POS window) is not read again.
    if (m_targetHwnd != 0 && (m_targetTopHwnd != top || m_targetFor != description))
        dropTarget();

    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_targetHwnd == 0) {
            const WId found = search(top);
            if (found == 0) {
                dropTarget();
                return QString();
            }
            m_targetHwnd = found;
            m_targetFor = description;
        }
        m_targetTopHwnd = top;
        const platform::WindowTextReply reply =
            platform::desktop().windowTextByMessage(static_cast<platform::WindowHandle>(m_targetHwnd),
                                                    HwndHelper::kTextBufferChars, HwndHelper::textTimeout());
        if (reply.status == platform::WindowTextReply::NoWindow) {
            // The control was destroyed while its top-level window stayed: search again once.
            dropTarget();
            continue;
        }
        if (reply.status != platform::WindowTextReply::Answered)
            return QString(); // a control that does not answer in time: nothing this tick
        return AmountText::take(QString::fromStdString(reply.text).left(HwndHelper::kTextBufferChars - 1));
    }
    return QString();
}

WId HwndIdentify::search(WId top) const {
    const QList<WId> children = HwndHelper::enumChildWindows(top);
    const int n = children.size();
    const int m = windows.size();
    // No pattern (the control was the only descendant) or more entries than descendants: the
    // first descendant with the control's own signature under a parent of the recorded signature.
    if (m == 0 || m > n)
        return searchBySignature(children);

    QStringList sigs;
    sigs.reserve(n);
    for (WId child : children)
        sigs.append(HwndHelper::getSignature(child));

    // A candidate is a window whose own signature matches the pattern's middle entry and whose
    // predecessor matches the first entry when one was recorded; later entries decide nothing.
    const bool firstEmpty = windows.at(0).isEmpty();
    QList<QPair<int, WId>> candidates;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < m; ++i) {
            if (i == 0 && firstEmpty)
                continue;
            if (i == 2 && windows.at(2).isEmpty())
                break;
            const int k = firstEmpty ? j + i - 1 : j + i;
            if (k >= n || sigs.at(k) != windows.at(i))
                break;
            if (i == 1)
                candidates.append(qMakePair(k, children.at(k)));
        }
    }
    return chooseCandidate(candidates);
}

WId HwndIdentify::searchBySignature(const QList<WId>& children) const {
    const QString own = signature();
    for (WId child : children)
        if (HwndHelper::getSignature(child) == own &&
            HwndHelper::getSignature(HwndHelper::getDirectParent(child)) == childParentStr)
            return child;
    return 0;
}

WId HwndIdentify::chooseCandidate(const QList<QPair<int, WId>>& candidates) const {
    if (candidates.isEmpty())
        return 0;
    // Candidates were collected by rising start, which is rising position.
    if (candidates.size() == 1 || index == -1)
        return candidates.first().second;
    // Walk the candidates by rising position while the distance to the recorded position keeps
    // shrinking; the last one visited under a parent of the recorded signature wins.
    WId choice = 0;
    int previousDistance = -1;
    for (const auto& candidate : candidates) {
        const int distance = std::abs(candidate.first - index);
        if (previousDistance >= 0 && distance >= previousDistance)
            break;
        previousDistance = distance;
        if (HwndHelper::getSignature(HwndHelper::getDirectParent(candidate.second)) == childParentStr)
            choice = candidate.second;
    }
    return choice;
}
