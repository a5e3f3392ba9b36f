pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Club
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui

// The member list's body behind the vault gate: the search field, the count line, the rows and
// the add button for those who may write members.
Item {
    id: body

    required property MemberListController controller

    objectName: "memberListBody"

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TextField {
            objectName: "memberListSearch"
            Layout.fillWidth: true
            Layout.margins: Theme.spacingMedium
            placeholderText: I18n.t("Suchen")
            leftPadding: Theme.iconMedium + 2 * Theme.spacingSmall
            text: body.controller.searchText
            onTextEdited: body.controller.searchText = text
            MaterialIcon {
                anchors.left: parent.left
                anchors.leftMargin: Theme.spacingSmall
                anchors.verticalCenter: parent.verticalCenter
                // search
                codePoint: 0xE8B6
                font.pixelSize: Theme.iconMedium
                color: Theme.textSecondary
            }
        }

        Label {
            objectName: "memberListCount"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingLarge
            Layout.rightMargin: Theme.spacingLarge
            text: body.controller.countText
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Label {
                objectName: "memberListEmpty"
                anchors.centerIn: parent
                width: parent.width - 2 * Theme.spacingLarge
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                visible: rows.count === 0
                text: body.controller.emptyText
                color: Theme.textSecondary
            }

            ListView {
                id: rows
                objectName: "memberListRows"
                anchors.fill: parent
                clip: true
                bottomMargin: Theme.listFabClearance
                model: body.controller.rows
                delegate: ItemDelegate {
                    id: row
                    required property string key
                    required property string title
                    required property string badge
                    required property string subtitle
                    required property bool linked
                    objectName: "memberRow_" + key
                    width: rows.width
                    onClicked: {
                        if (body.controller.mayWrite)
                            body.controller.openEditor(row.key);
                    }
                    contentItem: RowLayout {
                        spacing: Theme.spacingMedium
                        Rectangle {
                            implicitWidth: Theme.iconHuge
                            implicitHeight: Theme.iconHuge
                            radius: height / 2
                            color: Qt.alpha(Theme.primary, Theme.tintOpacity)
                            Label {
                                objectName: "memberRowBadge"
                                anchors.centerIn: parent
                                text: row.badge
                                textFormat: Text.PlainText
                                color: Theme.primary
                                font.weight: Font.DemiBold
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Label {
                                objectName: "memberRowTitle"
                                Layout.fillWidth: true
                                text: row.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: Theme.textPrimary
                            }
                            Label {
                                objectName: "memberRowSubtitle"
                                Layout.fillWidth: true
                                visible: row.subtitle !== ""
                                text: row.subtitle
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Theme.textSecondary
                                font.pixelSize: Theme.textSmall
                            }
                        }
                        MaterialIcon {
                            objectName: "memberRowLinked"
                            visible: row.linked
                            // link
                            codePoint: 0xE157
                            font.pixelSize: Theme.iconSmall
                            color: Theme.textSecondary
                        }
                    }
                }
            }
        }
    }

    RoundButton {
        objectName: "memberListAdd"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        visible: body.controller.mayWrite
        highlighted: true
        onClicked: body.controller.openEditor("")
        contentItem: MaterialIcon {
            // person_add
            codePoint: 0xE7FE
            font.pixelSize: Theme.iconMedium
            color: Theme.onBadge
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
