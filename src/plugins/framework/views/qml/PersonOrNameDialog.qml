pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.PluginViews
import Vynora.Shared
import Vynora.Ui

// Who gets something: "niemand", the offered members (names as plain text), or a free name in a
// second dialog. The answers go to the picker, which the family's flow awaits.
Item {
    id: root

    required property PersonOrNamePicker picker

    anchors.fill: parent

    Dialog {
        id: choice
        objectName: "personOrNameDialog"
        visible: root.picker.shown && !root.picker.naming
        modal: true
        closePolicy: Popup.CloseOnEscape
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, root.width - 2 * Theme.spacingLarge)
        height: Math.min(implicitHeight, root.height - 2 * Theme.spacingLarge)
        title: root.picker.title
        standardButtons: Dialog.NoButton
        onRejected: root.picker.dismiss()

        ColumnLayout {
            anchors.fill: parent
            spacing: Theme.spacingSmall
            Label {
                Layout.fillWidth: true
                visible: text.length > 0
                text: root.picker.explanation
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            ScrollView {
                objectName: "personOrNameMembers"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: people.implicitHeight
                clip: true
                Column {
                    id: people
                    width: choice.availableWidth
                    ItemDelegate {
                        objectName: "personOrNameNobody"
                        width: people.width
                        text: root.picker.text("niemand")
                        onClicked: root.picker.chooseNobody()
                    }
                    Repeater {
                        model: root.picker.members
                        delegate: ItemDelegate {
                            id: member
                            required property var modelData
                            objectName: "personOrName_" + member.modelData.id
                            width: people.width
                            highlighted: member.modelData.current
                            onClicked: root.picker.chooseMember(member.modelData.id)
                            contentItem: Label {
                                text: member.modelData.label
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Theme.textPrimary
                                font.pixelSize: Theme.textBody
                            }
                        }
                    }
                    ItemDelegate {
                        objectName: "personOrNameOther"
                        width: people.width
                        text: root.picker.text("Anderer Name …")
                        onClicked: root.picker.askName()
                    }
                }
            }
        }

        footer: DialogButtonBox {
            Button {
                objectName: "personOrNameCancel"
                flat: true
                text: root.picker.text("Abbrechen")
                onClicked: root.picker.dismiss()
            }
        }
    }

    Dialog {
        id: naming
        objectName: "personOrNameNaming"
        visible: root.picker.shown && root.picker.naming
        modal: true
        closePolicy: Popup.CloseOnEscape
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, root.width - 2 * Theme.spacingLarge)
        title: root.picker.title
        standardButtons: Dialog.NoButton
        onRejected: root.picker.dismiss()
        onVisibleChanged: {
            if (visible) {
                nameField.text = root.picker.currentName
                nameField.forceActiveFocus()
            }
        }

        TextField {
            id: nameField
            objectName: "personOrNameField"
            anchors.left: parent.left
            anchors.right: parent.right
            placeholderText: root.picker.text("Name")
            onAccepted: root.picker.chooseName(text)
        }

        footer: DialogButtonBox {
            Button {
                objectName: "personOrNameNamingCancel"
                flat: true
                text: root.picker.text("Abbrechen")
                onClicked: root.picker.dismiss()
            }
            Button {
                objectName: "personOrNameNamingOk"
                flat: true
                text: root.picker.text("OK")
                onClicked: root.picker.chooseName(nameField.text)
            }
        }
    }
}
