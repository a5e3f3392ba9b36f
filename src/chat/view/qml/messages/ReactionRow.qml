import QtQuick
import Vynora.Shared

// qmllint disable unqualified
// (qmllint of Qt 6.4 does not resolve this file's ids from inside its delegates)

// The reactions under a message, one chip per key in the message's order, wrapping; absent
// when the message has none. It sits on the bubble's side.
Flow {
    id: row

    // [{key, count, own}], as the message list's reactions role gives them.
    property var reactions: []
    property bool isOwn: false

    signal toggled(string key)

    objectName: "reactionRow"
    visible: (row.reactions || []).length > 0
    spacing: Theme.reactionChipSpacing
    layoutDirection: row.isOwn ? Qt.RightToLeft : Qt.LeftToRight // qmllint disable type

    Repeater {
        model: row.reactions || []

        ReactionChip {
            required property var modelData

            key: modelData.key
            count: modelData.count
            own: modelData.own === true
            onClicked: row.toggled(modelData.key)
        }
    }
}
