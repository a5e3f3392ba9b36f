pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.GroupCash
import Vynora.Plugins
import Vynora.Shared

// The full-screen expense editor: description, amount with the box's currency symbol, who paid,
// among whom it is split ("Alle" / "Abbrechen"), and "Gast hinzufügen", which writes the guest at
// once. "Speichern" does nothing until every field is filled; a failed write keeps the input.
Page {
    id: page

    readonly property GroupCashExpenseEditorController controller: editor

    signal dismissed

    objectName: "groupCashExpenseEditor"
    title: editor.title
    background: Rectangle {
        color: Theme.background
    }

    GroupCashExpenseEditorController {
        id: editor
        onDone: page.dismissed()
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "groupCashEditorBack"
                contentItem: MaterialIcon {
                    // close
                    codePoint: 0xE5CD
                    font.pixelSize: Theme.iconMedium
                    color: Theme.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: page.dismissed()
            }
            Label {
                objectName: "groupCashEditorTitle"
                Layout.fillWidth: true
                text: page.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            BusyIndicator {
                visible: editor.saving
                running: visible
                implicitWidth: Theme.progressSmall
                implicitHeight: Theme.progressSmall
            }
            ToolButton {
                objectName: "groupCashEditorSave"
                visible: !editor.saving
                text: PluginLabels.save()
                palette.buttonText: Theme.primary
                onClicked: editor.save()
            }
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: form.implicitHeight + 2 * Theme.spacingLarge
        clip: true
        ColumnLayout {
            id: form
            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: scroller.width - 2 * Theme.spacingLarge
            spacing: Theme.spacingSmall
            Label {
                text: GroupCashWords.of("description")
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSmall
                color: Theme.textSecondary
            }
            TextField {
                objectName: "groupCashEditorDescription"
                Layout.fillWidth: true
                placeholderText: "z.B. Eintrittskarten"
                text: editor.description
                onTextEdited: editor.description = text
            }
            Label {
                text: GroupCashWords.of("price")
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSmall
                color: Theme.textSecondary
            }
            RowLayout {
                Layout.fillWidth: true
                TextField {
                    objectName: "groupCashEditorAmount"
                    Layout.fillWidth: true
                    placeholderText: "0,00"
                    text: editor.amountText
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    validator: RegularExpressionValidator {
                        regularExpression: /[-0-9,.]*/
                    }
                    onTextEdited: editor.amountText = text
                }
                Label {
                    objectName: "groupCashEditorSymbol"
                    text: editor.currencySymbol
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                }
            }
            SectionCaption {
                Layout.topMargin: Theme.spacingMedium
                text: GroupCashWords.of("paidBy")
            }
            GroupCashPersonPicker {
                Layout.fillWidth: true
                persons: editor.persons
                mark: "radio"
                namePrefix: "groupCashPayer_"
                onTapped: personId => editor.choosePayer(personId)
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingMedium
                SectionCaption {
                    Layout.fillWidth: true
                    text: GroupCashWords.of("splitAmong")
                }
                Button {
                    objectName: "groupCashEditorSplitAll"
                    flat: true
                    text: editor.splitToggleLabel
                    palette.buttonText: Theme.primary
                    onClicked: editor.toggleAll()
                }
            }
            GroupCashPersonPicker {
                Layout.fillWidth: true
                persons: editor.persons
                mark: "check"
                namePrefix: "groupCashSplit_"
                onTapped: personId => editor.toggleSplit(personId)
            }
            Button {
                objectName: "groupCashEditorAddGuest"
                Layout.topMargin: Theme.spacingMedium
                text: GroupCashWords.of("addGuest")
                palette.buttonText: Theme.primary
                onClicked: guestDialog.ask()
            }
        }
    }

    GroupCashNameDialog {
        id: guestDialog
        objectName: "groupCashEditorGuestDialog"
        title: GroupCashWords.of("addGuest")
        fieldLabel: GroupCashWords.of("guestName")
        hint: "z.B. Carla"
        confirmLabel: PluginLabels.add()
        onNamed: name => editor.addGuest(name)
    }
}
