pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Kanban
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// "Labels verwalten": the board's labels with their delete buttons, and the form of a new label
// (its name and one of eight colours, Rot first). Choosing a colour keeps the typed name; after
// a creation or deletion the form starts empty with Rot again.
Popup {
    id: sheet

    // The room board or the personal one: its "labels", "labelColours", addLabel, deleteLabel and
    // labelsChanged.
    required property var board

    objectName: "kanbanLabelSheet"
    modal: true
    parent: Overlay.overlay
    x: 0
    y: parent ? Math.max(0, parent.height - sheet.height) : 0
    width: parent ? parent.width : Theme.dialogWidth
    padding: Theme.spacingLarge
    onAboutToShow: sheet.resetForm()

    function resetForm() {
        labelName.text = "";
        choice.chosen = 0;
    }

    Connections {
        target: sheet.board
        function onLabelsChanged() {
            sheet.resetForm();
        }
    }

    background: Rectangle {
        color: Theme.cardBackground
        radius: Theme.radiusLarge
    }

    ColumnLayout {
        width: sheet.availableWidth
        spacing: Theme.spacingSmall

        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: I18n.t("Labels verwalten")
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textTitle
            }
            Button {
                objectName: "kanbanLabelSheetClose"
                flat: true
                text: I18n.t("Schließen")
                onClicked: sheet.close()
            }
        }
        Repeater {
            model: sheet.board.labels
            delegate: RowLayout {
                id: labelRow
                required property var modelData
                Layout.fillWidth: true
                spacing: Theme.spacingSmall
                Rectangle {
                    width: Theme.iconTiny
                    height: Theme.iconTiny
                    radius: height / 2
                    color: labelRow.modelData.colour
                }
                Label {
                    objectName: "kanbanLabelName_" + labelRow.modelData.id
                    Layout.fillWidth: true
                    text: labelRow.modelData.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                }
                ToolButton {
                    objectName: "kanbanLabelDelete_" + labelRow.modelData.id
                    onClicked: sheet.board.deleteLabel(labelRow.modelData.id)
                    contentItem: MaterialIcon {
                        // delete_outline
                        codePoint: 0xE92E
                        color: Theme.error
                        font.pixelSize: Theme.iconSmall
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            height: 1
            color: Theme.divider
        }
        Label {
            text: I18n.t("Neues Label")
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
            font.bold: true
        }
        TextField {
            id: labelName
            objectName: "kanbanNewLabelName"
            Layout.fillWidth: true
            placeholderText: I18n.t("Label-Name")
        }
        KanbanColourChoice {
            id: choice
            Layout.fillWidth: true
            namePrefix: "kanbanLabelColour_"
            colours: sheet.board.labelColours
            names: sheet.board.labelColourNames
        }
        Button {
            objectName: "kanbanCreateLabel"
            Layout.alignment: Qt.AlignRight
            highlighted: true
            text: I18n.t("Label erstellen")
            onClicked: sheet.board.addLabel(labelName.text, choice.chosenColour)
        }
    }
}
