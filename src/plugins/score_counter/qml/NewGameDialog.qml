pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Plugins
import Vynora.ScoreCounter
import Vynora.Shared
import Vynora.Ui

// "Neues Spiel": the title, the people to choose (members or contacts), the guest fields (at
// least two, preset "Spieler 1" and "Spieler 2") and "Gast hinzufügen".
Dialog {
    id: dialog

    required property NewGameForm form

    signal saveRequested

    objectName: "newGameDialog"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth
    height: Math.min(implicitHeight, parent ? parent.height - 2 * Theme.spacingLarge : implicitHeight)
    title: ScoreTexts.text("Neues Spiel")

    onOpened: titleField.forceActiveFocus()

    Flickable {
        anchors.fill: parent
        implicitHeight: column.implicitHeight
        contentHeight: column.implicitHeight
        clip: true
        ColumnLayout {
            id: column
            width: parent.width
            spacing: Theme.spacingSmall
            Label {
                text: ScoreTexts.text("Spielname")
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textCaption
            }
            TextField {
                id: titleField
                objectName: "newGameTitle"
                Layout.fillWidth: true
                text: dialog.form.title
                placeholderText: I18n.t("z.B. Schafkopf, Darts 501")
                onTextEdited: dialog.form.title = titleField.text
            }
            ScoreSectionHeader {
                visible: dialog.form.people.count > 0
                Layout.topMargin: Theme.spacingMedium
                text: dialog.form.peopleHeader
                // people
                icon: 0xE7FB
            }
            Repeater {
                model: dialog.form.people
                delegate: CheckBox {
                    id: person
                    required property string key
                    required property string name
                    required property bool selected
                    objectName: "newGamePerson_" + person.key
                    Layout.fillWidth: true
                    text: person.name
                    checked: person.selected
                    onClicked: dialog.form.toggle(person.key)
                }
            }
            ScoreSectionHeader {
                Layout.topMargin: Theme.spacingMedium
                text: ScoreTexts.text("Gäste")
                // person_add
                icon: 0xE7FE
            }
            Repeater {
                model: dialog.form.guests
                delegate: GridLayout {
                    id: guest
                    required property string modelData
                    required property int index
                    Layout.fillWidth: true
                    columns: 2
                    rowSpacing: 0
                    Label {
                        Layout.columnSpan: 2
                        text: ScoreTexts.text("Gastname") + " " + (guest.index + 1)
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textCaption
                    }
                    TextField {
                        objectName: "newGameGuest_" + guest.index
                        Layout.fillWidth: true
                        text: guest.modelData
                        onTextEdited: dialog.form.setGuest(guest.index, text)
                    }
                    ToolButton {
                        objectName: "newGameGuestRemove_" + guest.index
                        visible: dialog.form.guests.length > 2
                        contentItem: MaterialIcon {
                            // person_remove
                            codePoint: 0xEF66
                            color: Theme.error
                            font.pixelSize: Theme.iconSmall
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        onClicked: dialog.form.removeGuest(guest.index)
                    }
                }
            }
            Button {
                objectName: "newGameAddGuest"
                flat: true
                text: "+ " + ScoreTexts.text("Gast hinzufügen")
                onClicked: dialog.form.addGuest()
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "newGameCancel"
            text: PluginLabels.cancel()
            flat: true
            onClicked: dialog.reject()
        }
        Button {
            objectName: "newGameSave"
            text: PluginLabels.save()
            highlighted: true
            onClicked: {
                dialog.accept();
                dialog.saveRequested();
            }
        }
    }
}
