pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Shared
import Vynora.Ui
import Vynora.Spaces

// "/space/:spaceId/section-access/:sectionId": the section's restriction, its allowed roles and
// its own key.
Page {
    id: screen

    required property string spaceId
    required property string sectionId

    readonly property SectionAccessController controller: access
    readonly property var texts: access.texts

    objectName: "sectionAccessScreen"
    title: screen.texts.title
    background: Rectangle {
        color: Theme.background
    }

    SectionAccessController {
        id: access
        spaceId: screen.spaceId
        sectionId: screen.sectionId
        onSaved: Navigation.back()
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent

            ToolButton {
                visible: Navigation.depth > 1
                onClicked: Navigation.back()

                contentItem: MaterialIcon {
                    // arrow_back
                    codePoint: 0xE5C4
                    color: Theme.textPrimary
                    font.pixelSize: Theme.iconMedium
                }
            }
            Label {
                Layout.fillWidth: true
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            BusyIndicator {
                objectName: "sectionAccessBusy"
                visible: access.found && access.saving
                running: visible
                Layout.preferredWidth: Theme.progressSmall
                Layout.preferredHeight: Theme.progressSmall
            }
            ToolButton {
                objectName: "sectionAccessSave"
                visible: access.found && !access.saving
                text: screen.texts.save
                onClicked: access.save()
            }
            HelpButton {
                visible: access.found
                topic: "geschuetzte_bereiche"
            }
        }
    }

    Label {
        objectName: "sectionAccessNotFound"
        anchors.centerIn: parent
        visible: !access.found
        text: screen.texts.notFound
        textFormat: Text.PlainText
        color: Theme.textMuted
        font.pixelSize: Theme.textBody
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: access.found
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * Theme.spacingLarge
        clip: true

        ColumnLayout {
            id: content
            width: Math.min(Theme.readableWidth, scroller.width - 2 * Theme.spacingLarge)
            x: (scroller.width - width) / 2
            y: Theme.spacingLarge
            spacing: Theme.spacingMedium

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingMedium

                MaterialIcon {
                    // lock or lock_open
                    codePoint: access.restricted ? 0xE897 : 0xE898
                    color: access.restricted ? Theme.primary : Theme.textSecondary
                    font.pixelSize: Theme.iconMedium
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    Label {
                        Layout.fillWidth: true
                        text: screen.texts.restrict
                        textFormat: Text.PlainText
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                    Label {
                        Layout.fillWidth: true
                        text: access.hasOwnKey ? screen.texts.restrictFixed : screen.texts.restrictLine
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
                Switch {
                    objectName: "sectionAccessRestrict"
                    enabled: !access.hasOwnKey
                    checked: access.restricted
                    onToggled: {
                        access.restricted = checked;
                        checked = Qt.binding(() => access.restricted);
                    }
                }
            }

            Rectangle {
                objectName: "sectionAccessHint"
                visible: access.restricted
                Layout.fillWidth: true
                implicitHeight: hint.implicitHeight + 2 * Theme.spacingMedium
                radius: Theme.radiusSmall
                color: Theme.surface
                border.color: Theme.divider

                Label {
                    id: hint
                    anchors.fill: parent
                    anchors.margins: Theme.spacingMedium
                    text: screen.texts.hint
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                }
            }

            RowLayout {
                visible: access.restricted
                Layout.fillWidth: true
                spacing: Theme.spacingMedium

                MaterialIcon {
                    // key
                    codePoint: 0xE73C
                    color: access.ownKeyWanted ? Theme.primary : Theme.textSecondary
                    font.pixelSize: Theme.iconMedium
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    Label {
                        Layout.fillWidth: true
                        text: screen.texts.ownKey
                        textFormat: Text.PlainText
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                    Label {
                        Layout.fillWidth: true
                        text: access.hasOwnKey ? screen.texts.ownKeyFixed : screen.texts.ownKeyLine
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
                Switch {
                    objectName: "sectionAccessOwnKey"
                    enabled: !access.hasOwnKey
                    checked: access.ownKeyWanted
                    onToggled: {
                        access.ownKeyWanted = checked;
                        checked = Qt.binding(() => access.ownKeyWanted);
                    }
                }
            }

            Rectangle {
                objectName: "sectionAccessDue"
                visible: access.restricted && access.hasOwnKey && access.renewalDue
                Layout.fillWidth: true
                implicitHeight: due.implicitHeight + 2 * Theme.spacingMedium
                radius: Theme.radiusSmall
                color: Theme.errorSurface
                border.color: Theme.error

                Label {
                    id: due
                    anchors.fill: parent
                    anchors.margins: Theme.spacingMedium
                    text: screen.texts.due
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.error
                    font.pixelSize: Theme.textSmall
                }
            }

            ItemDelegate {
                objectName: "sectionAccessRenew"
                visible: access.restricted && access.hasOwnKey
                Layout.fillWidth: true
                onClicked: access.renewKey()

                contentItem: ColumnLayout {
                    spacing: 0

                    Label {
                        Layout.fillWidth: true
                        text: screen.texts.renew
                        textFormat: Text.PlainText
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                    Label {
                        Layout.fillWidth: true
                        text: screen.texts.renewLine
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
            }

            Label {
                visible: access.restricted
                text: screen.texts.allowedRoles
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                font.weight: Font.Bold
            }
            Repeater {
                model: access.restricted ? access.roles : []

                delegate: CheckBox {
                    required property var modelData

                    objectName: "sectionAccessRole_" + modelData.id
                    Layout.fillWidth: true
                    text: modelData.name
                    checked: modelData.selected
                    onToggled: access.toggleRole(modelData.id, checked)
                }
            }
        }
    }
}
