pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Lists
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// The vote grid of one room plugin date poll: the own row first, then every participant, the
// yes totals with the best options tinted; the own row's cells cycle through the answers.
Page {
    id: screen

    required property string roomId
    required property string doodleId
    property string fallback
    readonly property SpaceDoodleDetailController controller: detail

    objectName: "spaceDoodleDetailScreen"
    title: detail.title
    background: Rectangle {
        color: Theme.background
    }

    SpaceDoodleDetailController {
        id: detail
        roomId: screen.roomId
        doodleId: screen.doodleId
        fallback: screen.fallback
        onFinished: Navigation.back()
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "spaceDoodleDetailBack"
                text: "‹"
                onClicked: Navigation.back()
            }
            Label {
                Layout.fillWidth: true
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            ToolButton {
                objectName: "spaceDoodleDetailMenu"
                visible: detail.canClose
                text: "⋮"
                onClicked: menu.open()
                Menu {
                    id: menu
                    MenuItem {
                        objectName: "spaceDoodleDetailClose"
                        text: I18n.t("Umfrage schließen")
                        onTriggered: detail.closeDoodle()
                    }
                    MenuItem {
                        objectName: "spaceDoodleDetailDelete"
                        text: PluginLabels.remove()
                        onTriggered: detail.deleteDoodle()
                    }
                }
            }
        }
    }

    component LegendEntry: RowLayout {
        id: legend
        property color tint
        property string label
        spacing: Theme.spacingTiny
        Rectangle {
            implicitWidth: Theme.spacingSmall
            implicitHeight: Theme.spacingSmall
            radius: width / 2
            color: legend.tint
        }
        Label {
            text: legend.label
            textFormat: Text.PlainText
            color: legend.tint
            font.pixelSize: Theme.textCaption
        }
    }

    component Symbol: Item {
        id: symbol
        property int value: -1
        property real size: Theme.listGridSymbol
        implicitWidth: symbol.size
        implicitHeight: symbol.size
        MaterialIcon {
            anchors.centerIn: parent
            // check_circle, help, cancel, radio_button_unchecked.
            codePoint: symbol.value === 2 ? 0xE86C : symbol.value === 1 ? 0xE887 : symbol.value === 0 ? 0xE5C9 : 0xE836
            font.pixelSize: symbol.size
            color: symbol.value === 2 ? Theme.voteYes : symbol.value === 1 ? Theme.voteMaybe : symbol.value === 0 ? Theme.voteNo : Theme.textTertiary
            opacity: symbol.value === 0 ? Theme.listNoSymbolOpacity : symbol.value === 1 || symbol.value === 2 ? 1 : Theme.listEmptySymbolOpacity
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingMedium
        spacing: Theme.spacingMedium

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingMedium
            LegendEntry {
                tint: Theme.voteYes
                label: I18n.t("Ja")
            }
            LegendEntry {
                tint: Theme.voteMaybe
                label: I18n.t("Vielleicht")
            }
            LegendEntry {
                tint: Theme.voteNo
                label: I18n.t("Nein")
            }
            Item {
                Layout.fillWidth: true
            }
            Label {
                objectName: "spaceDoodleParticipants"
                text: detail.participantsLine
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
        }

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: grid.implicitWidth
            contentHeight: grid.implicitHeight
            clip: true

            Column {
                id: grid
                objectName: "spaceDoodleGrid"

                Row {
                    Item {
                        width: Theme.listGridNameWidth
                        height: 1
                    }
                    Repeater {
                        model: detail.columns
                        delegate: Rectangle {
                            id: head
                            required property string head
                            required property string time
                            required property bool best
                            width: Theme.buttonHeight + Theme.spacingMedium
                            height: headColumn.implicitHeight + Theme.spacingSmall
                            color: head.best ? Qt.alpha(Theme.voteYes, Theme.listBestHeadTint) : "transparent"
                            Column {
                                id: headColumn
                                anchors.centerIn: parent
                                Label {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    horizontalAlignment: Text.AlignHCenter
                                    text: head.head
                                    textFormat: Text.PlainText
                                    color: Theme.textPrimary
                                    font.pixelSize: Theme.textCaption
                                    font.weight: Font.DemiBold
                                }
                                Label {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: head.time
                                    textFormat: Text.PlainText
                                    color: Theme.textSecondary
                                    font.pixelSize: Theme.listGridTime
                                }
                            }
                        }
                    }
                }

                Repeater {
                    model: detail.voters
                    delegate: Rectangle {
                        id: voter
                        required property string key
                        required property string name
                        required property bool own
                        required property var cells
                        objectName: voter.own ? "spaceDoodleOwnRow" : "spaceDoodleRow"
                        width: grid.width
                        height: Theme.buttonHeight
                        color: voter.own ? Qt.alpha(Theme.primary, Theme.listGridOwnTint) : "transparent"
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            Label {
                                objectName: "spaceDoodleVoterName"
                                width: Theme.listGridNameWidth
                                anchors.verticalCenter: parent.verticalCenter
                                text: voter.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Theme.textPrimary
                                font.pixelSize: Theme.textNote
                                font.weight: voter.own ? Font.DemiBold : Font.Normal
                            }
                            Repeater {
                                model: voter.cells
                                delegate: Item {
                                    id: cell
                                    required property int index
                                    required property int modelData
                                    objectName: "spaceDoodleCell_" + cell.index
                                    width: Theme.buttonHeight + Theme.spacingMedium
                                    height: Theme.buttonHeight
                                    Symbol {
                                        anchors.centerIn: parent
                                        value: cell.modelData
                                        size: voter.own && !detail.closed ? Theme.listGridOwnSymbol : Theme.listGridSymbol
                                    }
                                    MouseArea {
                                        anchors.fill: parent
                                        enabled: voter.own && !detail.closed
                                        onClicked: detail.vote(cell.index)
                                    }
                                }
                            }
                        }
                    }
                }

                Row {
                    Label {
                        width: Theme.listGridNameWidth
                        anchors.verticalCenter: parent.verticalCenter
                        text: PluginLabels.total()
                        textFormat: Text.PlainText
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textNote
                        font.weight: Font.Bold
                    }
                    Repeater {
                        model: detail.columns
                        delegate: Rectangle {
                            id: total
                            required property int total
                            required property bool best
                            objectName: "spaceDoodleTotal"
                            width: Theme.buttonHeight + Theme.spacingMedium
                            height: Theme.buttonHeight
                            color: total.best ? Qt.alpha(Theme.voteYes, Theme.listBestTotalTint) : "transparent"
                            Label {
                                anchors.centerIn: parent
                                text: total.total
                                color: total.best ? Theme.voteYes : Theme.textPrimary
                                font.pixelSize: Theme.textBody
                                font.weight: Font.Bold
                            }
                        }
                    }
                }
            }
        }
    }
}
