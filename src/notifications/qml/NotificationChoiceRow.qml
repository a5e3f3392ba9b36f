import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Notifications

// A list row with a radio button at its start that carries the row's value, its title and
// below it an optional second line. It takes its selection from the nearest enclosing group of
// its value type, and a tap anywhere on it tells that group its value; outside such a group it
// draws unselected and ignores taps. The rows keep no state.
ItemDelegate {
    id: row

    required property string choiceKind
    required property int value
    property string title: ""
    property string line: ""
    property bool lineItalic: false
    // The nearest enclosing group of the row's type, found when the row is placed.
    property NotificationChoiceGroup group: null

    function findGroup(): NotificationChoiceGroup {
        let item = row.parent;
        while (item) {
            if (item instanceof NotificationChoiceGroup && item.choiceKind === row.choiceKind)
                return item;
            item = item.parent;
        }
        return null;
    }

    Layout.fillWidth: true
    topPadding: Theme.spacingTiny
    bottomPadding: Theme.spacingTiny
    // Not checkable: a tap tells the group, whose value alone decides what is checked.
    checked: row.group !== null && row.group.current === row.value
    onParentChanged: row.group = row.findGroup()
    Component.onCompleted: row.group = row.findGroup()
    onClicked: {
        if (row.group)
            row.group.choose(row.value);
    }

    contentItem: RowLayout {
        spacing: Theme.spacingMedium

        RadioButton {
            objectName: "choiceRadio"
            Layout.alignment: Qt.AlignTop // qmllint disable type
            // The group alone decides what is checked.
            autoExclusive: false
            checked: row.checked
            onClicked: {
                checked = Qt.binding(() => row.checked);
                if (row.group)
                    row.group.choose(row.value);
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            Label {
                objectName: "choiceTitle"
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: row.group !== null && !row.group.active ? Theme.textMuted : Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
            Label {
                objectName: "choiceLine"
                Layout.fillWidth: true
                visible: row.line !== ""
                text: row.line
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textTertiary
                font.pixelSize: Theme.textSmall
                font.italic: row.lineItalic
            }
        }
    }
}
