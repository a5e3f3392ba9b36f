pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Club
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui

// The cash book's body behind the vault gate: the year header, the chips and the year's rows,
// and the add button while the year is open to the user.
Item {
    id: body

    required property CashBookController controller

    // A row's tap or the add button (an empty id for a new booking).
    signal editAsked(string bookingId)

    objectName: "cashBookBody"
    // The gate makes the body once the ring is open: what was read before it stood sealed.
    Component.onCompleted: body.controller.reload()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Pane {
            objectName: "cashBookYearHeader"
            Layout.fillWidth: true
            Layout.margins: Theme.spacingMedium
            background: Rectangle {
                color: Theme.cardBackground
                radius: Theme.radiusSmall
            }
            ColumnLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: Theme.spacingSmall
                RowLayout {
                    Layout.fillWidth: true
                    ToolButton {
                        objectName: "cashBookPreviousYear"
                        ToolTip.visible: hovered
                        ToolTip.text: I18n.t("Vorheriges Geschäftsjahr")
                        onClicked: body.controller.previousYear()
                        contentItem: MaterialIcon {
                            // chevron_left
                            codePoint: 0xE5CB
                            font.pixelSize: Theme.iconMedium
                            color: Theme.textPrimary
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                    Label {
                        objectName: "cashBookYearLabel"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: body.controller.yearLabel
                        textFormat: Text.PlainText
                        font.weight: Font.Bold
                        font.pixelSize: Theme.textLarge
                        color: body.controller.closed ? Theme.textTertiary : Theme.textPrimary
                    }
                    ToolButton {
                        objectName: "cashBookNextYear"
                        ToolTip.visible: hovered
                        ToolTip.text: I18n.t("Nächstes Geschäftsjahr")
                        onClicked: body.controller.nextYear()
                        contentItem: MaterialIcon {
                            // chevron_right
                            codePoint: 0xE5CC
                            font.pixelSize: Theme.iconMedium
                            color: Theme.textPrimary
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }
                Repeater {
                    model: body.controller.accounts
                    RowLayout {
                        id: accountRow
                        required property var modelData
                        objectName: "cashBookAccountRow"
                        Layout.fillWidth: true
                        Label {
                            Layout.fillWidth: true
                            text: accountRow.modelData.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.textPrimary
                        }
                        Label {
                            objectName: "cashBookAccountBalance"
                            text: accountRow.modelData.balance
                            textFormat: Text.PlainText
                            color: Theme.textPrimary
                        }
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    height: 1
                    color: Theme.divider
                }
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        Layout.fillWidth: true
                        text: I18n.t("Gesamtvermögen")
                        font.weight: Font.Bold
                        color: Theme.textPrimary
                    }
                    Label {
                        objectName: "cashBookTotal"
                        text: body.controller.totalText
                        font.weight: Font.Bold
                        color: Theme.textPrimary
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        objectName: "cashBookResultLabel"
                        Layout.fillWidth: true
                        text: body.controller.resultLabel
                        textFormat: Text.PlainText
                        color: Theme.textPrimary
                    }
                    Label {
                        objectName: "cashBookResult"
                        text: body.controller.resultText
                        color: body.controller.resultNegative ? Theme.error : Theme.success
                    }
                }
            }
        }

        ListView {
            id: chipRow
            objectName: "cashBookChips"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingMedium
            Layout.rightMargin: Theme.spacingMedium
            implicitHeight: Theme.buttonHeight
            orientation: ListView.Horizontal
            spacing: Theme.spacingSmall
            clip: true
            model: body.controller.chips
            delegate: AbstractButton {
                id: chip
                required property string key
                required property string label
                required property bool selected
                objectName: "cashBookChip_" + key
                height: chipRow.height
                onClicked: body.controller.selectChip(chip.key)
                contentItem: Label {
                    text: chip.label
                    textFormat: Text.PlainText
                    leftPadding: Theme.spacingMedium
                    rightPadding: Theme.spacingMedium
                    verticalAlignment: Text.AlignVCenter
                    color: chip.selected ? Theme.primary : Theme.textSecondary
                }
                background: Rectangle {
                    radius: height / 2
                    color: chip.selected ? Qt.alpha(Theme.primary, Theme.homeSelectedOpacity) : "transparent"
                    border.color: Theme.divider
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Label {
                objectName: "cashBookEmpty"
                anchors.centerIn: parent
                width: parent.width - 2 * Theme.spacingLarge
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                visible: body.controller.emptyText !== ""
                text: body.controller.emptyText
                color: Theme.textSecondary
            }

            ListView {
                id: rows
                objectName: "cashBookRows"
                anchors.fill: parent
                clip: true
                bottomMargin: Theme.listFabClearance
                model: body.controller.bookings
                delegate: ItemDelegate {
                    id: row
                    required property string key
                    required property string title
                    required property string subtitle
                    required property string amount
                    required property string kind
                    required property bool unchecked
                    readonly property color kindColor: kind === "einnahme" ? Theme.success : kind === "ausgabe" ? Theme.error : Theme.textSecondary
                    objectName: "cashBookRow_" + key
                    width: rows.width
                    onClicked: {
                        if (body.controller.mayEdit(row.key))
                            body.editAsked(row.key);
                    }
                    contentItem: RowLayout {
                        spacing: Theme.spacingMedium
                        MaterialIcon {
                            // arrow_downward, arrow_upward, swap_horiz
                            codePoint: row.kind === "einnahme" ? 0xE5DB : row.kind === "ausgabe" ? 0xE5D8 : 0xE8D4
                            font.pixelSize: Theme.iconMedium
                            color: row.kindColor
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            RowLayout {
                                Layout.fillWidth: true
                                Label {
                                    objectName: "cashBookRowTitle"
                                    Layout.fillWidth: true
                                    text: row.title
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    color: Theme.textPrimary
                                }
                                MaterialIcon {
                                    objectName: "cashBookRowUnchecked"
                                    visible: row.unchecked
                                    // help
                                    codePoint: 0xE887
                                    font.pixelSize: Theme.iconSmall
                                    color: Theme.error
                                }
                            }
                            Label {
                                objectName: "cashBookRowSubtitle"
                                Layout.fillWidth: true
                                text: row.subtitle
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Theme.textSecondary
                                font.pixelSize: Theme.textSmall
                            }
                        }
                        Label {
                            objectName: "cashBookRowAmount"
                            text: row.amount
                            textFormat: Text.PlainText
                            color: row.kindColor
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }
        }
    }

    RoundButton {
        objectName: "cashBookAdd"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        visible: body.controller.editable
        highlighted: true
        text: "+"
        font.pixelSize: Theme.textHeadline
        onClicked: body.editAsked("")
    }
}
