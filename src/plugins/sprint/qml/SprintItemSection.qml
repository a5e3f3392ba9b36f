pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// One status of the sprint: a coloured dot and the label with the count, then the items' cards,
// or "Keine Items".
Column {
    id: section

    required property string label
    required property color dotColour
    required property KeyedRowModel rows
    property bool active: false

    signal openItem(string itemId)
    signal cycle(string itemId)

    spacing: Theme.spacingSmall

    RowLayout {
        width: section.width
        spacing: Theme.spacingSmall
        Rectangle {
            implicitWidth: Theme.spacingSmall
            implicitHeight: Theme.spacingSmall
            radius: height / 2
            color: section.dotColour
        }
        Label {
            objectName: "sprintSectionLabel_" + section.objectName
            Layout.fillWidth: true
            text: section.label
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
            font.bold: true
        }
    }
    Label {
        visible: section.rows.count === 0
        text: I18n.t("Keine Items")
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textSmall
    }
    Repeater {
        model: section.rows
        delegate: SprintItemCard {
            width: section.width
            active: section.active
            onOpen: section.openItem(key)
            onCycle: section.cycle(key)
        }
    }
}
